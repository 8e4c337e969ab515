#pragma once
// Process-wide date and time settings, made once before anything else runs.
namespace cb {

// Stored clip dates use the fixed "MM/dd/yyyy" date part (see store/ClipDate.h)
// and the user's own long time format: the default locale is the user's, and
// C-level number formatting stays "C" so stored decimal numbers never pick up
// a locale's separators.
void setProcessDateFormats();

} // namespace cb
