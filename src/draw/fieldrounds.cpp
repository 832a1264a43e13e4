// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "fieldrounds.h"

namespace {

// The field of p^k elements as tables: an element is the number whose base-p digits are the
// coefficients of a polynomial of degree below k, and products are taken modulo a monic polynomial
// of degree k with no factor, found by trying them in turn.
struct Field
{
    int q = 0;
    std::vector<int> add;
    std::vector<int> mul;

    std::size_t at(int a, int b) const { return std::size_t(a) * std::size_t(q) + std::size_t(b); }
    int plus(int a, int b) const { return add[at(a, b)]; }
    int times(int a, int b) const { return mul[at(a, b)]; }
};

using Poly = std::vector<int>; // coefficients, lowest first

Poly digits(int value, int p, int k)
{
    Poly poly(std::size_t(k), 0);
    for (int i = 0; i < k; ++i, value /= p)
        poly[std::size_t(i)] = value % p;
    return poly;
}

// The remainder of a by the monic m, over the integers modulo p.
Poly remainder(Poly a, const Poly& m, int p)
{
    const std::size_t degree = m.size() - 1;
    for (std::size_t top = a.size(); top-- > degree;) {
        const int factor = a[top] % p;
        if (factor == 0)
            continue;
        for (std::size_t i = 0; i <= degree; ++i)
            a[top - degree + i] = ((a[top - degree + i] - factor * m[i]) % p + p) % p;
    }
    a.resize(degree);
    for (int& c : a)
        c = (c % p + p) % p;
    return a;
}

bool irreducible(const Poly& f, int p)
{
    const int k = int(f.size()) - 1;
    for (int d = 1; d <= k / 2; ++d) {
        int count = 1;
        for (int i = 0; i < d; ++i)
            count *= p;
        for (int low = 0; low < count; ++low) {
            Poly g = digits(low, p, d);
            g.push_back(1);
            const Poly r = remainder(f, g, p);
            bool zero = true;
            for (const int c : r)
                zero = zero && c == 0;
            if (zero)
                return false;
        }
    }
    return true;
}

bool fieldOf(int q, Field& field)
{
    int p = 2;
    while (q % p != 0)
        ++p;
    int k = 0;
    int left = q;
    while (left % p == 0) {
        left /= p;
        ++k;
    }
    if (left != 1)
        return false;
    Poly modulus;
    for (int low = 0; low < q && modulus.empty(); ++low) {
        Poly f = digits(low, p, k);
        f.push_back(1);
        if (irreducible(f, p))
            modulus = f;
    }
    field.q = q;
    field.add.resize(std::size_t(q) * std::size_t(q));
    field.mul.resize(std::size_t(q) * std::size_t(q));
    for (int a = 0; a < q; ++a) {
        const Poly x = digits(a, p, k);
        for (int b = 0; b < q; ++b) {
            const Poly y = digits(b, p, k);
            Poly product(std::size_t(2 * k), 0);
            int sum = 0;
            for (int i = k - 1; i >= 0; --i) {
                sum = sum * p + (x[std::size_t(i)] + y[std::size_t(i)]) % p;
                for (int j = 0; j < k; ++j)
                    product[std::size_t(i) + std::size_t(j)] += x[std::size_t(i)] * y[std::size_t(j)];
            }
            const Poly reduced = remainder(product, modulus, p);
            int value = 0;
            for (int i = k - 1; i >= 0; --i)
                value = value * p + reduced[std::size_t(i)];
            field.add[field.at(a, b)] = sum;
            field.mul[field.at(a, b)] = value;
        }
    }
    return true;
}

} // namespace

// Person 4x + i stands in column i and row x. Round m seats together, for each row b, the people
// (i, m·i + b), i = 0..3 taken as field elements: two people of different columns i ≠ j and rows
// x, y meet in the round with m(i − j) = x − y, which is one round exactly, and two of one column
// never do. Round 0 is the rows themselves. With q = 4 the four columns make a fifth round; with q
// = 8 each column split in two.
//
// q = 4, round 1: row b takes (0, b), (1, 1 + b), (2, 2 + b), (3, 3 + b), so group 0 is 0, 5, 10, 15
// (2 and 3 as polynomials over the integers modulo 2 are x and x + 1).
std::vector<FieldRound> FieldRounds(int q)
{
    Field field;
    if (q < 4 || !fieldOf(q, field))
        return {};
    std::vector<FieldRound> rounds;
    for (int m = 0; m < q; ++m) {
        FieldRound round(static_cast<std::size_t>(q));
        for (int b = 0; b < q; ++b) {
            for (int i = 0; i < 4; ++i)
                round[std::size_t(b)][std::size_t(i)] = 4 * field.plus(field.times(m, i), b) + i;
        }
        rounds.push_back(std::move(round));
    }
    if (q % 4 == 0) {
        FieldRound columns;
        for (int i = 0; i < 4; ++i) {
            for (int x = 0; x < q; x += 4)
                columns.push_back({4 * x + i, 4 * (x + 1) + i, 4 * (x + 2) + i, 4 * (x + 3) + i});
        }
        rounds.push_back(std::move(columns));
    }
    return rounds;
}
