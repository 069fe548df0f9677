#pragma once
// The reply of a large query, written and compressed on the shared work pool while the query
// is still reading its rows; the result is the frame frameQueryReply would give.
#include "protocol/dataset.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace proto {

class QueryReplyStream {
public:
    explicit QueryReplyStream(std::vector<Field> fields);
    ~QueryReplyStream(); // waits for the rows being written
    QueryReplyStream(const QueryReplyStream &) = delete;
    QueryReplyStream &operator=(const QueryReplyStream &) = delete;

    // The next rows of the dataset, written with the columns given above; they must stay in
    // place and unchanged until finish() returns.
    void add(const std::vector<Value> *rows, std::size_t count);
    // Waits until every row added is written.
    void finish();
    // After finish(): frameQueryReply(ds, resposta) for `ds`, whose rows are exactly those
    // added, in order, with the same columns. False when a cell could not be written; throws
    // MemoryExhausted when the frame does not fit.
    bool frame(const Dataset &ds, std::string &out, std::string_view resposta = {});

private:
    struct State;
    std::shared_ptr<State> m; // shared with the task writing rows
};

} // namespace proto
