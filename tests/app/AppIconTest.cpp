// The program's icon, drawn from its SVG resource inside the static library.
#include "app/AppIcon.h"

#include <gtest/gtest.h>

TEST(AppIcon, DrawsTheClipboardAtEverySize)
{
    // Sizes whose pixels at these points are wholly inside one area.
    for (int size : {32, 48, 64, 256}) {
        const QImage image = cb::appIconImage(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        // The page in the middle, the board at the foot, nothing in the corner.
        const auto at = [&](double x, double y) { return image.pixelColor(int(x * size / 32), int(y * size / 32)); };
        EXPECT_EQ(at(16, 25), QColor(Qt::white)) << size;
        EXPECT_EQ(at(16, 28), QColor(0xc8, 0x8a, 0x4a)) << size;
        EXPECT_EQ(at(0.5, 0.5).alpha(), 0) << size;
    }
    EXPECT_TRUE(cb::appIcon().availableSizes().contains(QSize(16, 16)));
}
