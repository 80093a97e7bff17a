// The practice game as a local web page: an HTTP server on 127.0.0.1 that serves one page whose
// canvas shows the game's page area pixel for pixel, hands out the game's frames by long
// polling, takes the page's clicks, mouse moves and zoom back to the game, and writes the
// truth and the record as the Windows program does.
//
// Requests:
//   GET  /                      the page
//   GET  /frame?after=SEQ       the first frame whose sequence number is not SEQ, waiting up
//                               to kLongPollMs for it (204 when none came): raw RGBA bytes,
//                               top row first, with X-Frame-Sequence, X-Frame-Width and
//                               X-Frame-Height headers
//   POST /click?x=X&y=Y         a click at page point (X, Y)
//   POST /move?x=X&y=Y          the mouse at page point (X, Y)
//   POST /zoom?ratio=R          the page's window.devicePixelRatio (the zoom is round(100 R))
// Anything else gets 400, 403, 404 or 405 and changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "practice/game.h"
#include "session/practice_session.h"

namespace qm::web {

// How long a frame request waits for a new frame before it is answered with 204.
inline constexpr std::uint32_t kLongPollMs = 10000;
// How often the game's loop runs when no input comes.
inline constexpr std::uint32_t kLoopMs = 40;

struct PracticeServerOptions {
  practice::GameOptions game;
  session::SessionOptions session;  // truth, record, pair limit
  int port = 0;                     // 0: any free port
};

// The game's clock in milliseconds; the server's own monotonic clock unless a test passes one.
using Clock = std::function<std::uint32_t()>;

class PracticeServer {
 public:
  explicit PracticeServer(PracticeServerOptions options, Clock clock = {});
  // Stops the server and its loop.
  ~PracticeServer();
  PracticeServer(const PracticeServer&) = delete;
  PracticeServer& operator=(const PracticeServer&) = delete;

  // Listens on 127.0.0.1 and starts serving and running the game on threads of its own.
  // False with the reason in error when the port cannot be had.
  bool Start(std::string& error);
  // The port it listens on (after Start).
  int Port() const;
  // Stops serving and the game's loop; waits for both. Safe to call more than once.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qm::web
