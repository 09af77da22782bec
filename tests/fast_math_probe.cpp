// Compiled (never linked) by check_fast_math.cmake: a host translation unit that includes
// the whole public interface.
#include "rezarizede/rezarizede.h"

double probe(const QvGeVector& v) { return v.length(); }
