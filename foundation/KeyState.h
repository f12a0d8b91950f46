#pragma once
// Whether Ctrl or Shift is held at the moment of the call (the asynchronous key state, not the
// state when the message being handled was posted).

bool IsCtrlKeyDown();
bool IsShiftKeyDown();
