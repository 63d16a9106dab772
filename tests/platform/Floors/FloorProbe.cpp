// Built by the floor tests, once for each header named in KX_FLOOR_PROBE,
// with the include folders of the library whose floor is tried.
#include KX_FLOOR_PROBE
