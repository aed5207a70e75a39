// Heif files through their codec library.
#include "pictures/Codecs.h"
