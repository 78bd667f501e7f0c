#pragma once
// The message editor: the operator writes or edits the text of a manual SMS.
// Made once at start and shown modally again for every message.

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace sms {

class Tduanxinneirong : public QDialog {
    Q_OBJECT
public:
    explicit Tduanxinneirong(QWidget* parent = nullptr);

    /// The memo's text: the caller fills it before showing, reads it after.
    QString MessageText;
    /// True when 确定 closed the window.
    bool TextConfirmed = false;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  ///< 确定

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

/// Shows the editor (the long-lived one, or a new one in tests of single
/// windows) with text; the trimmed text when 确定 was pressed and it is not
/// empty, otherwise nothing.
std::optional<QString> editMessage(const QString& text);

}  // namespace sms
