#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lxlocation::testing {

// An HTTP server on 127.0.0.1 (never another address), on a free port, for network tests. Routes are
// exact method and path pairs; anything else answers 404. Besides plain answers it plays a hostile
// server: answers held until released (a server that never answers) and encoded bombs.
class LoopbackServer {
public:
  struct Request {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers;
    std::string body;
  };
  struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Header fields sent as they stand. A "Content-Encoding" here says what the body already is: the
    // server encodes nothing of such an answer itself.
    std::vector<std::pair<std::string, std::string>> headers = {};
  };
  using Handler = std::function<Response(const Request &)>;

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer &) = delete;
  LoopbackServer &operator=(const LoopbackServer &) = delete;

  void route(const std::string &method, const std::string &path, Handler handler);
  // A route that answers only once `release()` is called (or the server goes), for timeouts.
  void routeHeld(const std::string &method, const std::string &path, Response response);
  void release();
  // A gzip-encoded answer (200, "Content-Encoding: gzip") that decodes to `decodedBytes` zero bytes
  // from about a thousandth of that on the wire.
  static Response gzipBomb(std::size_t decodedBytes);
  // "http://127.0.0.1:<port>"
  std::string baseURL() const;
  int port() const { return port_; }
  std::vector<Request> requests() const;

  // A loopback port on which nothing listens (bound, then closed), for "cannot connect" cases.
  static int closedPort();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::thread thread_;
};

} // namespace lxlocation::testing
