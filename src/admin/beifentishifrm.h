#pragma once
// The exit backup prompt: shown after the automatic copy on exit, offers a
// manual backup as well.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace admin {

class Tbeifentishi : public QDialog {
    Q_OBJECT
public:
    explicit Tbeifentishi(QWidget* parent = nullptr);

    /// "备份", "不备份" or "不提醒"; "不备份" on every show.
    QString BackupChoice = QStringLiteral("不备份");

    /// Whether the automatic copy was made; the text says so, or says it failed.
    void setAutomaticCopyMade(bool made);

    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  ///< 再次备份
    QPushButton* BitBtn2 = nullptr;  ///< 不手动备份
    QPushButton* BitBtn3 = nullptr;  ///< 下次不提醒备份

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(const QString& choice);
};

}  // namespace admin
