#pragma once
// Failure messages show texts as texts and decimals as numbers.
#include <QString>
#include <ostream>

#include "core/decimal.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const Decimal& value, std::ostream* os) { *os << value.toShortest().toStdString(); }
