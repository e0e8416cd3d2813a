#pragma once
// The foundation's start-up steps, in the order both programs run them before anything else.
// Each later unit that needs process-wide state adds its step to InitFoundation.

void InitFoundation();
