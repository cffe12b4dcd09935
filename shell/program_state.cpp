// The shell's program-wide values.
#include "shell/tavolux.h"

HWND frameWindow = NULLHANDLE;
HPOINTER pointerHandle = NULLHANDLE;
Sheet* currentSheet = nullptr;
