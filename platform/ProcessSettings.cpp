#include "platform/ProcessSettings.h"

#include "pictures/PixelBuffer.h"

#include <QImageReader>
#include <QLoggingCategory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ApplyProcessSettings()
{
#if defined(__GLIBC__)
    // Qt's readers and writers allocate and release blocks of megabytes for
    // every picture; kept in the heap, released memory serves the next one
    // instead of being mapped afresh and faulted in page by page.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    // Enough for the largest picture at 8 bytes per pixel (16-bit PNG
    // channels); the program's own bound refuses larger ones first.
    QImageReader::setAllocationLimit(static_cast<int>(MaxPicturePixels * 8 >> 20));
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
}
