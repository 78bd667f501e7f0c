/*
 * Copies the intake window's state into a SaveTicket, hands it to SaveIntakeTicket together with
 * callbacks that write back to the same window, and registers that path as the window's save
 * handler. Rows are read from the grid and the other values mostly from the window's own ticket.
 * The item text switches and receipt width keep their defaults here, since readIntakeSaveSettings
 * fills them in.
 */
#include "orders/intake/intakesavescreen.h"

#include "common/mainwindow.h"
#include "orders/intake/garmentphotos.h"
#include "orders/intake/intakesave.h"
#include "orders/intake/shouyifrm.h"
#include "platform/helpers/numbers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace orders {

namespace {

// Every row down to the last one with any cell typed in.
SaveTicket ticketOf(Tshouyi& s)
{
    const IntakeTicket shown = s.ticket();
    SaveTicket t;
    int last = -1;
    // Blank rows above the last typed one are kept, so an index into rows is also the grid row
    // that selectRow jumps to. With cells typed in rows 0 and 2, last is 2 and three rows are
    // copied; an untouched grid leaves last at -1 and copies none.
    for (int row = 0; row < s.lines().rowCount(); ++row) {
        const IntakeLine& l = s.lines().line(row);
        for (int c = ColService; c < LineColumnCount; ++c) {
            if (!l.cell(c).isEmpty()) {
                last = row;
                break;
            }
        }
    }
    for (int row = 0; row <= last; ++row)
        t.rows << s.lines().line(row);
    t.memberCustomer = shown.member;
    t.memberGroupEnabled = s.GroupBox1->isEnabled();
    t.paid = shown.paid;
    t.takenAtOnce = shown.instantPickup;
    t.cardNumber = shown.cardNumber;
    t.memberName = shown.memberName;
    t.memberPhone = shown.memberPhone;
    t.walkInName = shown.walkInName;
    t.walkInPhone = shown.walkInPhone;
    t.intakeDate = shown.intakeDate;
    t.expectedPickup = shown.expectedPickupDate;
    return t;
}

// The photo folders the ticket's lines already use.
QStringList photoFolders(Tshouyi& s)
{
    QStringList taken;
    for (const IntakeLine& l : s.lines().usedLines())
        if (!l.photo.trimmed().isEmpty())
            taken << l.photo.trimmed();
    return taken;
}

}  // namespace

void SaveFromIntakeScreen(Tshouyi& s)
{
    // confirm and sendNotice stay empty, so the long-lived dialog asks the question.
    IntakeSaveScreen screen;
    screen.ticket = ticketOf(s);
    screen.cardBox = s.Edit1;
    screen.selectRow = [&s](int row) { s.setCurrentCell(row, ColService); };
    screen.clearMemberBoxes = [&s] {
        for (QLineEdit* box : {s.Edit2, s.Edit3, s.Edit6, s.Edit17, s.Edit18, s.Edit26})
            box->clear();
        // The refused member's discount must not carry over to the next customer.
        s.ComboBox2->setEditText(QStringLiteral("10"));
    };
    screen.memberFound = [&s](const members::MemberCard& m) {
        s.Edit2->setText(m.name);
        s.Edit6->setText(m.phone);
        s.Edit3->setText(m.balanceText());
        // Edit3 must be set before the next line, which computes the remaining balance from its
        // text.
        s.Edit26->setText(balanceAfter(s.Edit3->text(), s.Edit4->text()));
    };
    screen.reset = [&s](const SavedIntake&) { s.resetAfterSave(); };
    SaveIntakeTicket(screen);
}

void installIntakeSave()
{
    Tshouyi::setSaveHandler(&SaveFromIntakeScreen);
    Tshouyi::setLinePhotoTaker([] {
        // Looked up at each call, so the handler holds no window pointer; without a window the
        // list of taken folders is empty.
        Tshouyi* s = common::startupWindowAs<Tshouyi>(QStringLiteral("Tshouyi"));
        return PhotoForNewLine(s ? photoFolders(*s) : QStringList());
    });
}

}  // namespace orders
