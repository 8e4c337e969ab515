#pragma once
// A copy that capture could not read (its program vanished before answering)
// or that was too large to store is never silent: the counts stand in the
// tray icon's tooltip, and each loss is announced in the status bar with its
// reason.
namespace cb {

class CaptureCycle;
class WaylandDesktop;
class TfrmMain;

void showLostCopies(CaptureCycle& capture, TfrmMain& main);
// A desktop service lost for good (a compositor withdrawing clipboard
// access) is said the same way, once.
void showDesktopLoss(WaylandDesktop& desktop, TfrmMain& main);

} // namespace cb
