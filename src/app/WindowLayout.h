#pragma once
// The main window's layout keys (Height, Width, Top, Left, HSplit, VSplit,
// Col0..Col6): read at start, written at close.
#include <array>
#include <optional>

namespace cb {

class ClipStore;

inline constexpr int kLayoutColumns = 7;
inline constexpr std::array<int, kLayoutColumns> kDefaultColumnWidths{200, 50, 75, 100, 50, 200, 50};
// The clip list's designed height, used when HSplit is absent (the viewer's
// top then lands at 190).
inline constexpr int kDesignedListHeight = 187;

struct WindowLayout {
    int height = 480;
    int width = 640;
    int top = 0;
    int left = 0;
    int listHeight = kDesignedListHeight; // HSplit
    int treeWidth = 105;                  // VSplit
    std::array<int, kLayoutColumns> columns = kDefaultColumnWidths;
};

// Which keys were read and what they gave: a key left nullopt was not reached
// (a conversion error stopped the restore before it), or, for Top, was absent
// (the window keeps its position).
struct LayoutRestore {
    std::optional<int> height, width, top, left, listHeight, treeWidth;
    std::array<std::optional<int>, kLayoutColumns> columns;
    bool topAbsent = false;

    // Applies what was read onto a layout.
    void applyTo(WindowLayout& layout) const;
};

// Reads the keys in their order; absent keys take the defaults (Left takes
// savedDesignLeft). Throws SettingConversionError at the first value that is
// not an integer; out holds the keys read before it.
void readLayout(const ClipStore& store, int savedDesignLeft, LayoutRestore& out);

// Writes Top, Left, Height, Width, HSplit, VSplit, Col0..Col6 as decimal text.
// Throws SqlError.
void writeLayout(ClipStore& store, const WindowLayout& layout);

} // namespace cb
