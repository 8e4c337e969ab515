#pragma once
// Word text in several scripts for the text benchmarks, and the median of
// timed runs.
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <iterator>
#include <vector>

namespace benchtext {

inline const char* const kWords[] = {"invoice", "meeting", "quarterly", "report", "the", "and", "server", "deploy",
                                     "Привет", "мир", "東京", "天気", "password", "reset", "build", "release", "notes",
                                     "customer", "order", "shipping", "address", "monday", "friday", "draft"};

// Words and spaces, a line break now and then, until chars characters.
inline QString randomText(QRandomGenerator& rng, int chars)
{
    QString s;
    while (s.size() < chars) {
        s += QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
        s += rng.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return s;
}

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace benchtext
