// A small HTTP server on 127.0.0.1 for the version check's tests: it serves
// fixed answers by path, and can hold a connection without ever answering.
#pragma once

#include <map>
#include <memory>
#include <string>

class TLoopbackHttpServer {
public:
    struct TAnswer {
        int Status = 200;
        std::string Body;
        bool Silent = false; // reads the request and never answers
    };

    // Listens on a free port of the loopback interface at once.
    explicit TLoopbackHttpServer(std::map<std::string, TAnswer> Answers);
    ~TLoopbackHttpServer();
    TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
    TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port><Path>"
    std::wstring Url(const std::string& Path) const;
    // Requests received for a path so far.
    int RequestCount(const std::string& Path) const;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
