/*
 * Runs an httplib server on its own thread and answers each request from a table of handlers that
 * tests may change while it runs. Catch-all patterns send every GET, POST, PUT and DELETE to one
 * function, which records the request, looks up its exact method and path and runs the handler
 * found. Held routes block inside their handler until a shared flag is set, so shutdown has to set
 * that flag before it stops the server and joins the thread.
 */
#include "lxlocation/testing/LoopbackServer.h"

#include <algorithm>
#include <condition_variable>
#include <stdexcept>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace lxlocation::testing {

struct LoopbackServer::Impl {
  httplib::Server server;
  mutable std::mutex mutex; // guards routes and requests
  std::map<std::pair<std::string, std::string>, Handler> routes;
  std::vector<Request> requests;
  std::mutex heldMutex; // guards released
  std::condition_variable heldWake;
  // Never goes back to false: once released, held routes answer at once, including those added
  // later.
  bool released = false;

  void handle(const httplib::Request &in, httplib::Response &out) {
    Request request{in.method, in.path, {}, {}, in.body};
    for (const auto &[name, value] : in.params) {
      request.query.emplace(name, value);
    }
    // The copy compares names by exact case, unlike httplib's own header map, so a lookup must
    // spell a name as the client sent it.
    for (const auto &[name, value] : in.headers) {
      request.headers.emplace(name, value);
    }
    // Copied out under the lock but called after it, so a handler that blocks does not stop other
    // requests, route() or requests(). The request is recorded first and is therefore visible
    // while its answer is still held.
    Handler handler;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      if (const auto it = routes.find({in.method, in.path}); it != routes.end()) {
        handler = it->second;
      }
    }
    const Response response = handler ? handler(request) : Response{404, R"({"error":"not found"})"};
    out.status = response.status;
    out.set_content(response.body, response.contentType.c_str());
    for (const auto &[name, value] : response.headers) {
      out.set_header(name.c_str(), value);
    }
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  auto handler = [this](const httplib::Request &in, httplib::Response &out) { impl_->handle(in, out); };
  impl_->server.Get(".*", handler);
  impl_->server.Post(".*", handler);
  impl_->server.Put(".*", handler);
  impl_->server.Delete(".*", handler);
  // Binding before the thread starts makes the port known, and a failure throwable, in the
  // constructor.
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // A stop before the loop runs would be lost and leave the loop running for ever.
  while (!impl_->server.is_running()) {
    std::this_thread::yield();
  }
}

LoopbackServer::~LoopbackServer() {
  // A held handler would otherwise keep its worker waiting, and the join below would never return.
  release();
  impl_->server.stop();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void LoopbackServer::route(const std::string &method, const std::string &path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{method, path}] = std::move(handler);
}

void LoopbackServer::routeHeld(const std::string &method, const std::string &path, Response response) {
  // The raw pointer stays valid because the destructor joins the server thread before impl_ is
  // destroyed.
  Impl *impl = impl_.get();
  route(method, path, [impl, response](const Request &) {
    std::unique_lock lock(impl->heldMutex);
    impl->heldWake.wait(lock, [impl] { return impl->released; });
    return response;
  });
}

void LoopbackServer::release() {
  {
    // Setting the flag under the mutex keeps a waiter from missing the wake-up between testing the
    // flag and going to sleep.
    std::lock_guard lock(impl_->heldMutex);
    impl_->released = true;
  }
  impl_->heldWake.notify_all();
}

LoopbackServer::Response LoopbackServer::gzipBomb(std::size_t decodedBytes) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip wrapper around the deflate stream.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("cannot start a gzip stream");
  }
  const std::string zeros(std::size_t{1} << 20, '\0');
  std::string out;
  std::string chunk(std::size_t{1} << 16, '\0');
  std::size_t left = decodedBytes;
  int flush = Z_NO_FLUSH;
  // The body runs at least once, so 0 bytes still yields a complete, empty gzip stream. For 2.5
  // MiB the rounds take 1, 1 and 0.5 MiB, and the last one passes Z_FINISH.
  do {
    const std::size_t take = std::min(left, zeros.size());
    left -= take;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
    stream.avail_in = static_cast<uInt>(take);
    // A completely filled chunk may mean more output is pending; spare room means this round's
    // input is used up.
    do {
      stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
      stream.avail_out = static_cast<uInt>(chunk.size());
      deflate(&stream, flush);
      out.append(chunk.data(), chunk.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  return Response{200, std::move(out), "application/octet-stream", {{"Content-Encoding", "gzip"}}};
}

std::string LoopbackServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<LoopbackServer::Request> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

int LoopbackServer::closedPort() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket < 0) {
    throw std::runtime_error("cannot open a socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    ::close(socket);
    throw std::runtime_error("cannot bind a loopback port");
  }
  ::close(socket);
  return ntohs(address.sin_port);
}

} // namespace lxlocation::testing
