/*
 * Plays one weather's day through a host run and writes it as an animated PNG, a frame at a time.
 * The table and the path are checked before the film is opened; then each frame's hour and minute
 * are set, the host run for one frame, and its picture added to the film.
 */
#include "front/film.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "base/wide_text.h"
#include "core/host_run.h"
#include "front/picture_file.h"
#include "pictures/animated_png.h"

namespace sim {

int WriteFilmOfTable(const std::string& table, int weather, int width, int height, const std::string& path,
                     std::string& error, FilmCost* cost) {
  HostRunOptions options = TableOnlyRun(table);
  options.screenWidth = width;
  options.screenHeight = height;
  HostRun run(options);
  if (run.Status() != RUN_DONE) {
    error = run.Error();
    return run.Status();
  }
  if (IsFolder(path)) {
    error = FolderRefusal("the film", path);
    return RUN_CANNOT_WRITE;
  }
  auto cannot = [&] {
    error = "cannot write the film " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return RUN_CANNOT_WRITE;
  };
  // Cleared so that an error number left by earlier calls is not given as the reason the film
  // failed.
  errno = 0;
  AnimatedPng film;
  if (!film.Open(path, FILM_FRAMES, FILM_FRAMES_A_SECOND, FRAME_PNG)) return cannot();
  run.SetWeather(weather);
  Picture frame;
  double sketch = 0;
  for (int i = 0; i < FILM_FRAMES; ++i) {
    const FilmMoment at = FilmMomentOf(i);
    const auto start = std::chrono::steady_clock::now();
    run.SetHour(at.hour);
    run.SetShownMinute(at.minute);
    run.RunShownFrames(1);
    // The reason is already in error here, so cannot, which would overwrite it, is not used.
    if (!run.PictureOfShownFrame(frame, error)) return RUN_FAILED;
    sketch += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!film.Add(frame)) return cannot();
  }
  if (!film.Close()) return cannot();
  if (cost) *cost = FilmCost{sketch, film.EncodeSeconds()};
  return RUN_DONE;
}

}  // namespace sim
