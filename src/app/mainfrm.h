#pragma once
// The main window: an MDI frame with menus, tool bar, status bar, the
// background picture and the centre caption.

#include "common/mainwindow.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace app {

/// One entry of the menu bar: a command with its caption and object name.
struct MenuItemDef {
    QString menu;      ///< top-level menu caption
    QString submenu;   ///< second level, empty for none
    QString caption;   ///< empty for a separator
    QString name;      ///< object name (N1 ... N86)
    int right = 0;     ///< right column of 操作员 that enables it, 0 for none
};

/// One tool button.
struct ToolButtonDef {
    QString caption;
    QString name;      ///< RzToolButton1 ...
    QString hint;
    QString command;   ///< object name of the menu item it runs; empty for none
    int right = 0;
};

const QList<MenuItemDef>& mainMenuItems();
const QList<ToolButtonDef>& toolBarButtons();

/// The scrolling text of the status bar: moves one pixel every 18 ms.
class MarqueeStatus : public QWidget {
    Q_OBJECT
public:
    explicit MarqueeStatus(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void step();
    QString text_;
    int offset_ = 0;
    QTimer* timer_ = nullptr;
};

class TMAIN : public QMainWindow, public common::MainWindow {
    Q_OBJECT
public:
    explicit TMAIN(QWidget* parent = nullptr);
    ~TMAIN() override;

    /// The one main window, or null before it is made.
    static TMAIN* instance();

    QWidget* frameWidget() override { return this; }

    /// Reads the display settings and applies them: captions, colours,
    /// background, marquee, factory switch.
    void applyDisplaySettings();
    /// Loads a background picture; hides it when it cannot be loaded.
    bool loadBackground(const QString& path) override;
    /// Sets the shop name in the window caption and the centre caption.
    void setShopName(const QString& shopName) override;
    void setMarqueeText(const QString& text) override;
    void setOperatorPane(const QString& text);
    /// Tool bar font colour from a colour setting; false (and unchanged) when
    /// the text is not a usable colour value.
    bool setToolBarColour(const QString& value);
    /// Centre caption font colour from a colour setting; false (and unchanged)
    /// when the text is not a usable colour value.
    bool setCaptionColour(const QString& value);
    void setCaptionVisible(bool visible);
    /// Shows or hides the factory menu item and tool button.
    void setFactoryVisible(bool visible);

    QString marqueeText() const;
    QString operatorPaneText() const;
    QString captionText() const;
    QColor captionColour() const { return captionColour_; }
    QColor toolBarColour() const { return toolBarColour_; }
    bool captionShown() const;
    bool factoryShown() const;
    bool backgroundShown() const;

    /// Finds an open child window with exactly this caption; restores,
    /// enables, shows and focuses it. False when there is none.
    bool ActivateChildByCaption(const QString& caption) override;
    /// Adds a child window with the given caption; it is deleted when closed.
    QMdiSubWindow* addChild(QWidget* window, const QString& caption) override;
    QList<QWidget*> childWindows() const override;

    /// Gives a menu command its handler. Items without one stay disabled.
    void setCommand(const QString& name, std::function<void()> handler) override;
    bool hasCommand(const QString& name) const;
    /// Runs a menu command as if chosen; nothing while it is disabled.
    bool InvokeMainCommand(const QString& name) override;
    QAction* menuItem(const QString& name) const;
    QToolButton* toolButton(const QString& name) const;

    /// Enables the gated items and buttons whose right column is granted.
    void applyRights(const std::function<bool(int column)>& granted);

    /// Hook run 1 ms after showing: the login. False ends the program.
    void setLoginHandler(std::function<bool()> handler);
    /// Work run once, when the window is first on screen, before the login
    /// (the file's index change and statistics, behind their progress boxes).
    void setStartupWork(std::function<void()> work);
    /// Hook run by the close flow after the automatic copy; receives whether
    /// the copy succeeded.
    void setExitPromptHandler(std::function<void(bool copied)> handler) override;

    /// Ends the program without the exit question and the automatic copy
    /// (login 退出, restore, data initialisation).
    void terminateWithoutBackup() override;

    /// The first-run prompts (normally run by Timer3).
    void runFirstRunPrompts();

    QString shopNameAtStart() const { return shopNameAtStart_; }
    bool closing() const { return closing_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void layoutBackground();
    void keepInsideArea(QMdiSubWindow* sub);
    void onLoginTimer();
    void setCommandEnabled(const QString& name, bool enabled);
    void runHandler(const QString& name);

    QMdiArea* mdi_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QLabel* statusOperator_ = nullptr;
    MarqueeStatus* marquee_ = nullptr;
    QLabel* clock_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer3_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QMenu* quickMenu_ = nullptr;
    QColor captionColour_;
    QColor toolBarColour_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, std::function<void()>> handlers_;
    QHash<QString, bool> granted_;  // rights state per gated item
    std::function<bool()> loginHandler_;
    std::function<void(bool)> exitPromptHandler_;
    std::function<void()> startupWork_;
    QString resolutionHintAtStart_;
    QString shopNameAtStart_;
    bool terminating_ = false;
    bool closing_ = false;
};

}  // namespace app
