#pragma once

namespace qorv::QorvVisitors {

class QorvBaseVisitor {
public:
    virtual ~QorvBaseVisitor() = default;
};

/// A visitor derives from `QorvBaseVisitor`, and from one of these for each class that it visits.
template <class Visited, class Result>
class QorvVisitor {
public:
    virtual ~QorvVisitor() = default;
    virtual Result visit(Visited& visited) = 0;
};

}  // namespace qorv::QorvVisitors
