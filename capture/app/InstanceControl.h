#pragma once
// Start-up services of the capture program that stand apart from its windows.

// The start-minimised setting, read on its own: the value "autominimize" of the settings key
// holds an integer above 0 ("abc" counts as 0). False on any failure; never raises.
bool ReadAutoMinimizeSetting();
