#include <winsock2.h>
#include <ws2tcpip.h>

#include "update/LoopbackHttpServer.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

struct TLoopbackHttpServer::TState {
    std::map<std::string, TAnswer> Answers;
    SOCKET Listener = INVALID_SOCKET;
    int Port = 0;
    std::atomic<bool> Stop{false};
    std::thread Acceptor;
    // Guards Answers, Open, Workers and Counts; mutable so the const RequestCount can lock it.
    mutable std::mutex Lock;
    // Serve never closes its own socket, so each one stays open, after a half-close, until the
    // destructor closes it.
    std::vector<SOCKET> Open;
    std::vector<std::thread> Workers;
    // Unknown and silent paths are counted too; a request line that cannot be read counts under
    // the empty path.
    std::map<std::string, int> Counts;

    void Accept();
    void Serve(SOCKET Client);
};

namespace {

// Returns the text between the request line's first two spaces, or empty when there are not two.
// For "GET /same HTTP/1.1", start is 3 and end is 9, giving "/same".
std::string ReadRequestPath(SOCKET Client) {
    std::string request;
    char buffer[1024];
    // Stops at the blank line, when the peer closes or fails, or once 16384 bytes are in; a
    // request body is never read.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        int got = recv(Client, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<size_t>(got));
    }
    // "GET <path> HTTP/1.1"
    size_t start = request.find(' ');
    size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    return end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
}

void SendAll(SOCKET Client, const std::string& Data) {
    size_t sent = 0;
    while (sent < Data.size()) {
        // send may take fewer bytes than asked, so the loop sends the rest in pieces of at most
        // 65536 bytes.
        int n = send(Client, Data.data() + sent,
                     static_cast<int>(std::min<size_t>(Data.size() - sent, 65536)), 0);
        if (n <= 0)
            return; // the client stopped reading and went
        sent += static_cast<size_t>(n);
    }
}

} // namespace

// The 50 ms select lets the loop notice Stop without blocking inside accept.
void TLoopbackHttpServer::TState::Accept() {
    while (!Stop) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(Listener, &readable);
        timeval wait{0, 50000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        SOCKET client = accept(Listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        std::lock_guard<std::mutex> guard(Lock);
        Open.push_back(client);
        Workers.emplace_back([this, client] { Serve(client); });
    }
}

void TLoopbackHttpServer::TState::Serve(SOCKET Client) {
    std::string path = ReadRequestPath(Client);
    TAnswer answer{404, "<html><body>No such page</body></html>"};
    {
        std::lock_guard<std::mutex> guard(Lock);
        ++Counts[path];
        auto it = Answers.find(path);
        if (it != Answers.end())
            answer = it->second;
    }
    // A silent answer keeps the connection open until the server stops.
    if (answer.Silent)
        return;
    // Statuses other than 200 and 404 get the phrase Status, e.g. "HTTP/1.1 500 Status".
    std::string reason = answer.Status == 200 ? "OK" : answer.Status == 404 ? "Not Found" : "Status";
    std::string head =
        "HTTP/1.1 " + std::to_string(answer.Status) + " " + reason +
        "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(answer.Body.size()) +
        "\r\nConnection: close\r\n\r\n";
    SendAll(Client, head + answer.Body);
    // The half-close ends the stream for the client, which also knows where the body ends from
    // Content-Length.
    shutdown(Client, SD_SEND);
}

TLoopbackHttpServer::TLoopbackHttpServer(std::map<std::string, TAnswer> Answers)
    : FState(std::make_unique<TState>()) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    FState->Answers = std::move(Answers);
    FState->Listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads it back in network order, hence
    // ntohs.
    address.sin_port = 0;
    if (FState->Listener == INVALID_SOCKET ||
        bind(FState->Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(FState->Listener, 16) != 0)
        throw std::runtime_error("cannot listen on the loopback interface");
    int length = sizeof(address);
    getsockname(FState->Listener, reinterpret_cast<sockaddr*>(&address), &length);
    FState->Port = ntohs(address.sin_port);
    FState->Acceptor = std::thread([state = FState.get()] { state->Accept(); });
}

// The acceptor is joined first so no worker is added afterwards. Closing the sockets frees workers
// blocked in recv or send. The joins happen outside the lock, because Serve takes that lock.
TLoopbackHttpServer::~TLoopbackHttpServer() {
    FState->Stop = true;
    FState->Acceptor.join();
    closesocket(FState->Listener);
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        // Closing the sockets ends a send into a client that stopped reading.
        for (SOCKET s : FState->Open)
            closesocket(s);
        workers = std::move(FState->Workers);
    }
    for (std::thread& worker : workers)
        worker.join();
    WSACleanup();
}

std::wstring TLoopbackHttpServer::Url(const std::string& Path) const {
    std::string url = "http://127.0.0.1:" + std::to_string(FState->Port) + Path;
    return std::wstring(url.begin(), url.end());
}

int TLoopbackHttpServer::RequestCount(const std::string& Path) const {
    std::lock_guard<std::mutex> guard(FState->Lock);
    auto it = FState->Counts.find(Path);
    return it == FState->Counts.end() ? 0 : it->second;
}
