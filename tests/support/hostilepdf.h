#pragma once
// Saved reports made on purpose to keep a PDF reader busy: the seal is a
// digest anyone can compute, so a sealed file may hold anything. Each bears
// the program's mark and a whole seal, and opens in 打开.

#include <QByteArray>

namespace testing {

enum class HostileBody {
    NestedForms,   ///< a picture drawing a picture ten times, eight deep: 10^8 lines to draw
    RepeatedPicture,  ///< one picture of 20 000 lines drawn 100 000 times: 2 * 10^9 lines to draw
    HugeContent,   ///< a page whose content is about megabytes MiB of drawing, made of one small stream
    HugePage,      ///< a page a kilometre wide
};

/// A sealed one-page report file with the body asked for.
QByteArray sealedHostileReport(HostileBody body, int megabytes = 840);

}  // namespace testing
