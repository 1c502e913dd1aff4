// controller_state.cpp — the state the controller shares with the project commands.
#include "app/controller.h"

int32_t CurrentPage = 0;
int32_t PageBuilt = kNoPageBuilt;
char PathBuffer[kPathBufferSize] = {};
PageEntry PageTable[kPageCount];
