// A library without resources or version, which depends on the test module.
extern "C" int velmora_test_add(int a, int b);

extern "C" int velmora_plain_twice(int a) { return velmora_test_add(a, a); }
