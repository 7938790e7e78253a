/*
 * Groups two, three or five values into plain aggregates whose defaulted equality compares member
 * by member, so == needs it from each member type.
 */
#pragma once

namespace KVCommon::Container {

template <typename A, typename B>
struct Touple {
    // Empty braces value-initialise, so numbers start at zero.
    A mA{};
    B mB{};

    bool operator==(const Touple&) const = default;
};

template <typename A, typename B, typename C>
struct Triple {
    A mA{};
    B mB{};
    C mC{};

    bool operator==(const Triple&) const = default;
};

template <typename A, typename B, typename C, typename D, typename E>
struct Quintuple {
    A mA{};
    B mB{};
    C mC{};
    D mD{};
    E mE{};

    bool operator==(const Quintuple&) const = default;
};

template <typename T1, typename T2>
struct KVTuple {
    T1 item1{};
    T2 item2{};

    bool operator==(const KVTuple&) const = default;
};

} // namespace KVCommon::Container
