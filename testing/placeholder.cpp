// Keeps velmora_testing a library while testing/support/ is empty.
