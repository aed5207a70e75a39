#include "platform/ProcessSettings.h"

#include "pictures/MemorySettings.h"
#include "pictures/PixelBuffer.h"

#include <QImageReader>
#include <QLoggingCategory>

void ApplyProcessSettings()
{
    ApplyMemorySettings();
    // Enough for the largest picture at 8 bytes per pixel (16-bit PNG
    // channels); the program's own bound refuses larger ones first.
    QImageReader::setAllocationLimit(static_cast<int>(MaxPicturePixels * 8 >> 20));
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
}
