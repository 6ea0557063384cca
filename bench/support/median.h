#pragma once
// The median of a benchmark's timed runs.
#include <algorithm>
#include <vector>

namespace bench {

inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace bench
