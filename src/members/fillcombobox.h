#pragma once
// A combo box whose list is filled afresh each time it drops down.

#include <QComboBox>

#include <functional>

namespace members {

class FillOnDropDown : public QComboBox {
public:
    explicit FillOnDropDown(QWidget* parent = nullptr) : QComboBox(parent) {}
    /// Runs before the list opens; it refills the items (the typed text stays).
    std::function<void()> fill;

    void showPopup() override
    {
        if (fill) {
            const QString text = currentText();
            fill();
            if (isEditable())
                setEditText(text);
        }
        QComboBox::showPopup();
    }
};

}  // namespace members
