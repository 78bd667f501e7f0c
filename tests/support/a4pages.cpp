#include "a4pages.h"

#include "printrecorder.h"

#include <QRegularExpression>

namespace testing {

QStringList pdfPagesCompact(const QString& pdf)
{
    QString text = pdfText(pdf);
    // Radicals without a compatibility mapping that the PDF fonts use.
    text.replace(QChar(0x2EDA), QStringLiteral("页"));
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    QStringList pages = text.split(QChar('\f'));
    while (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

QString a4PageFooter(int page, int pages) { return QStringLiteral("第%1页/共%2页").arg(page).arg(pages); }

}  // namespace testing
