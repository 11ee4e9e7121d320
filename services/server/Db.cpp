// Reading result values the same way whichever database produced them.
#include "services/server/Db.h"

#include <charconv>
#include <cstdlib>

namespace services {

namespace {

// Reads one cell of a query result as the type the caller asks for, whatever type the database
// gave it. The accessors fetch the cell through a bounds check that throws DbError, then try the
// variant's types in turn, and text is parsed when a number is asked for.
const Value& at(const Rows& rows, std::size_t row, std::size_t col) {
    if (row >= rows.rows.size() || col >= rows.rows[row].size()) {
        throw DbError("result has no row " + std::to_string(row) + " column " +
                      std::to_string(col));
    }
    return rows.rows[row][col];
}

}  // namespace

bool Rows::isNull(std::size_t row, std::size_t col) const {
    return std::holds_alternative<std::monostate>(at(*this, row, col));
}

std::int64_t Rows::integer(std::size_t row, std::size_t col) const {
    const Value& v = at(*this, row, col);
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    // The fraction is dropped toward zero, so 2.9 reads as 2.
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&v)) {
        std::int64_t out = 0;
        auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
        // The whole text must be used up: "12" reads as 12, while "12a" or a value beyond 64 bits
        // throws.
        if (ec != std::errc() || end != s->data() + s->size()) {
            throw DbError("result column " + std::to_string(col) + " is not an integer: " + *s);
        }
        return out;
    }
    // Null reads as 0, the same as a stored zero; callers that must tell them apart ask isNull().
    return 0;
}

double Rows::real(std::size_t row, std::size_t col) const {
    const Value& v = at(*this, row, col);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* s = std::get_if<std::string>(&v)) {
        char* end = nullptr;
        double out = std::strtod(s->c_str(), &end);
        if (end != s->c_str() + s->size()) {
            throw DbError("result column " + std::to_string(col) + " is not a number: " + *s);
        }
        return out;
    }
    return 0.0;
}

std::string Rows::text(std::size_t row, std::size_t col) const {
    const Value& v = at(*this, row, col);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    return {};
}

}  // namespace services
