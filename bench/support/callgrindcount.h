#pragma once
// Callgrind's instruction counts of measured stretches alone, where one does not end with a
// function. Run the bench as
//   valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=DIR/cg.%p bench/NAME
// and only what lies between countFrom() and countTo(name) is collected, each stretch dumped on its
// own under its name; bench/support/callgrind_counts.sh DIR sums them by name. Outside valgrind
// both do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DORV_COUNT_FROM() CALLGRIND_TOGGLE_COLLECT
#define DORV_COUNT_TO(name) \
    do { \
        CALLGRIND_TOGGLE_COLLECT; \
        CALLGRIND_DUMP_STATS_AT(name); \
    } while (0)
#else
#define DORV_COUNT_FROM() ((void)0)
#define DORV_COUNT_TO(name) ((void)(name))
#endif

namespace dorv::bench {

inline void countFrom() { DORV_COUNT_FROM(); }
inline void countTo(const char* name) { DORV_COUNT_TO(name); }

} // namespace dorv::bench
