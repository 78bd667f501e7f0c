#pragma once
// The intake screen's quick-intake presets and picker pop-up switches, kept
// in myini.ini.

#include <QString>

#include <array>

namespace admin {

/// One quick-intake preset: service, item name and price as typed.
struct QuickPreset {
    QString service;
    QString itemName;
    QString price;
};

struct QuickPresets {
    std::array<QuickPreset, 10> presets;
    /// True for 正常取件, false for 即时取件.
    bool normalPickup = false;
};

/// Reads the ten presets and the pickup mode (defaults where missing).
QuickPresets readQuickPresets();
/// The 0-based index of the first preset whose price is empty after
/// trimming; -1 when every preset has a price.
int firstPresetWithoutPrice(const QuickPresets& presets);
/// The same presets with every text trimmed.
QuickPresets trimmedPresets(const QuickPresets& presets);
/// Writes preset 1 to 10 (service, item name, price), then the pickup mode.
/// Throws when the settings file cannot be written.
void writeQuickPresets(const QuickPresets& presets);

/// Which pickers open by themselves while a garment line is entered.
struct PopupSwitches {
    bool colour = true;
    bool brand = true;
    bool remark = true;
    bool accessory = true;
    bool tag = true;
};

PopupSwitches readPopupSwitches();
/// Writes the five switches as "是"/"否". Throws when the file cannot be written.
void writePopupSwitches(const PopupSwitches& switches);

}  // namespace admin
