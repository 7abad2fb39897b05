#pragma once
// Statements that go to the backend together. A server across a network pays
// a round trip for every statement sent alone; a batch sends its statements in
// one exchange where the dialect pipelines them (see Dialect::runPipeline), and
// one by one, as Query runs them, elsewhere. Either way they run in the order
// they were added, none sees another's rows before it ran, and the first that
// fails raises its error: on a pipelining backend outside a transaction none of
// them then takes effect, so a batch that writes is given no statement whose
// failure the caller means to swallow.
//
// Statements that need an earlier one's results go in a later batch.

#include "Query.h"

#include <vector>

namespace db {

class Batch
{
public:
    explicit Batch(Connection &connection) : m_connection(connection) {}

    Connection &connection() const { return m_connection; }
    bool isEmpty() const { return m_queries.empty(); }

    // A query whose rows rows() returns after run(); its index.
    int query(const Query &q);
    // A statement whose changed rows rowsChanged() returns after run(); its index.
    int exec(const Query &q);

    // Runs every statement added; raises the first failure (db::Error).
    void run();

    const ResultSet &rows(int index) const { return m_results.at(index); }
    int rowsChanged(int index) const { return m_changed.at(index); }

private:
    Connection &m_connection;
    std::vector<Query> m_queries;
    std::vector<bool> m_returnsRows;
    std::vector<ResultSet> m_results;
    std::vector<int> m_changed;
};

} // namespace db
