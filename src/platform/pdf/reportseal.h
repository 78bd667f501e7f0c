#pragma once
// The seal of a saved report: a last comment line after the PDF's end
// holding the SHA-256 digest of every byte before it. PDF readers skip it;
// 打开 reads a file back only when its bytes are exactly what was saved,
// checked before any PDF reader sees them.

#include <QByteArray>
#include <QString>

namespace platform {

/// The largest report file that is saved and read back. A report takes about 2 KiB a
/// page: a year of daily rows is well under 10 MiB. The file is held whole
/// while its pages are read, and the program stays under 300 MiB resident.
inline constexpr qint64 kMaxReportFileBytes = 64 * 1024 * 1024;

/// pdf with its seal appended ("%LaundryReport-SHA256 <64 hex>\n"); a line
/// break first when pdf does not end in one. Empty for an empty pdf (and
/// should no digest be made): nothing to save then.
QByteArray sealReportPdf(const QByteArray& pdf);

/// Writes pdf sealed to path through the durable write. False, with why in
/// error, when it cannot be written, or when the sealed file would be larger
/// than kMaxReportFileBytes and so never read back ("报表文件有N MB，超过了本
/// 软件能打开的64 MB，请缩短报表的日期范围后再保存！", the command's own word
/// for 保存 when it is another, as 打印 for 打印到文件); nothing under path
/// changed then.
bool saveSealedReport(const QString& path, const QByteArray& pdf, QString* error = nullptr,
                      const QString& command = QStringLiteral("保存"));

/// The document saved at path, its seal taken off, when path is a regular
/// file of at most kMaxReportFileBytes whose seal holds the digest of the
/// bytes before it. Otherwise empty, with why: "该报表文件已损坏，无法打开。"
/// (the seal does not match, or the file bears the program's marks without
/// a whole seal: cut short, grown, changed), "该报表是本软件的旧版本保存的，…"
/// (a whole document with the program's creator and no seal: saved before
/// reports were sealed, nothing to check it by), "该文件不是本软件保存的报表。"
/// (anything else, a folder or a pipe too), or why it could not be read
/// ("无法读取文件“NAME”：…"). Nothing but the file's type and size is asked
/// before the file is opened, so a pipe is never waited on; at most the
/// file's size is held.
QByteArray readSealedReport(const QString& path, QString* why);

}  // namespace platform
