#include "video_capture/export/FrameExport.h"
