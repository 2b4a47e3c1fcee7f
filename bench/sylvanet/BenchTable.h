// The benchmark's clock and its table: rows of measurements, each printed as its median and
// its ratio to a row measured in the same run.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double Seconds()
{
    static const LARGE_INTEGER frequency = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How a row's values are printed: seconds, microseconds per item, kilobytes per row, the
// share of one processor's time.
enum class Unit { seconds, microsecondsPerItem, kilobytesPerRow, shareOfProcessor };

class Table {
public:
    // `baseline` is the index of the row this one is compared with; -1 for a baseline.
    int Add(const std::string& name, int baseline, Unit unit = Unit::seconds)
    {
        m_rows.push_back({name, {}, baseline, unit});
        return static_cast<int>(m_rows.size()) - 1;
    }
    void Time(int row, double value)
    {
        if (row >= 0 && value >= 0)
            m_rows[row].values.push_back(value);
    }
    bool Has(int row) const { return row >= 0 && !m_rows[row].values.empty(); }
    double MedianOf(int row) const { return Median(m_rows[row].values); }

    void Print() const
    {
        std::printf("| measurement | runs | median | ratio | against |\n|---|---:|---:|---:|---|\n");
        for (const Row& row : m_rows) {
            if (row.values.empty())
                continue;
            const double median = Median(row.values);
            const std::string value = Format(median, row.unit);
            if (row.baseline < 0 || !Has(row.baseline)) {
                std::printf("| %s | %zu | %s | 1.00 | (baseline) |\n", row.name.c_str(), row.values.size(),
                            value.c_str());
                continue;
            }
            const Row& base = m_rows[row.baseline];
            std::printf("| %s | %zu | %s | %.2f | %s |\n", row.name.c_str(), row.values.size(), value.c_str(),
                        median / Median(base.values), base.name.c_str());
        }
        std::fflush(stdout);
    }

private:
    struct Row {
        std::string name;
        std::vector<double> values;
        int baseline;
        Unit unit;
    };
    static std::string Format(double value, Unit unit)
    {
        char text[64];
        switch (unit) {
        case Unit::seconds: std::snprintf(text, sizeof(text), "%.3f s", value); break;
        case Unit::microsecondsPerItem: std::snprintf(text, sizeof(text), "%.1f µs/item", value * 1e6); break;
        case Unit::kilobytesPerRow: std::snprintf(text, sizeof(text), "%.2f KB/row", value / 1024); break;
        case Unit::shareOfProcessor: std::snprintf(text, sizeof(text), "%.1f %% of a processor", value * 100); break;
        }
        return text;
    }
    std::vector<Row> m_rows;
};

} // namespace bench
