#pragma once
// Plugs the save and the line photo into the intake screen.

namespace orders {

class Tshouyi;

/// What 保存 of the intake screen runs: the ticket read from the screen,
/// SaveIntakeTicket, and the screen updated from its outcome.
void SaveFromIntakeScreen(Tshouyi& screen);

/// Gives the intake screen its save handler and its photo of a new line.
void installIntakeSave();

}  // namespace orders
