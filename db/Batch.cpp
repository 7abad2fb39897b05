/*
 * Queues statements, each with a flag telling whether it returns rows, and files the outcomes
 * under the index given when it was added. run() executes them singly or hands the whole list to
 * the dialect's pipeline. Both paths fill the same two result lists.
 */
#include "Batch.h"

#include "SqlText.h"
#include "base/Error.h"

namespace db {

void Dialect::runPipeline(Connection &, std::vector<PipelineStatement> &) const
{
    throw Error(QStringLiteral("O banco %1 não envia comandos juntos").arg(name()));
}

int Batch::query(const Query &q)
{
    m_queries.push_back(q);
    m_returnsRows.push_back(true);
    return static_cast<int>(m_queries.size()) - 1;
}

int Batch::exec(const Query &q)
{
    m_queries.push_back(q);
    m_returnsRows.push_back(false);
    return static_cast<int>(m_queries.size()) - 1;
}

void Batch::run()
{
    const size_t n = m_queries.size();
    // Both lists cover every statement so one index serves either; one by one, a query's changed
    // count stays 0 and an exec's rows stay empty.
    m_results.assign(n, ResultSet());
    m_changed.assign(n, 0);
    const Dialect &dialect = m_connection.dialect();
    // A lone statement has no round trip to save.
    if (n < 2 || !dialect.pipelines(m_connection)) {
        for (size_t i = 0; i < n; ++i) {
            if (m_returnsRows[i])
                m_results[i] = m_queries[i].open();
            else
                m_changed[i] = m_queries[i].exec();
        }
        return;
    }
    std::vector<PipelineStatement> statements(n);
    for (size_t i = 0; i < n; ++i) {
        Query::Prepared p = m_queries[i].prepare();
        statements[i].text = p.parsed.text;
        statements[i].markers = p.parsed.markers;
        statements[i].values = std::move(p.values);
    }
    dialect.runPipeline(m_connection, statements);
    for (size_t i = 0; i < n; ++i) {
        PipelineStatement &s = statements[i];
        ResultSet &r = m_results[i];
        r.m_columns = std::move(s.columns);
        r.m_types = std::move(s.types);
        r.m_rows = std::move(s.rows);
        m_changed[i] = s.rowsChanged;
    }
}

} // namespace db
