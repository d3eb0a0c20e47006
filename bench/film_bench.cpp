// The whole film of a day (simhost --film) at 640x448, 10 frames an hour:
// its time against FILM_TARGET_SECONDS, with the shares of the sketch (the
// run's frames and their pictures) and of the PNG encoder beside it, and
// the file's size.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench.h"
#include "core/host_run.h"
#include "front/film.h"

namespace {

constexpr double FILM_TARGET_SECONDS = 5;

bool FilmBench() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "sundial-bench-film-" + std::to_string(GetCurrentProcessId()) + ".png";
  std::string error;
  sim::FilmCost cost;
  const double start = bench::Seconds();
  const int rc = sim::WriteFilmOfTable("", 0, 640, 448, path, error, &cost);
  const double seconds = bench::Seconds() - start;
  if (rc != sim::RUN_DONE) {
    std::printf("film: cannot write %s: %s\n", path.c_str(), error.c_str());
    bench::Missed("the film could not be written");
    return false;
  }
  std::error_code ignored;
  const auto bytes = std::filesystem::file_size(path, ignored);
  std::filesystem::remove(path, ignored);
  const bool met = seconds <= FILM_TARGET_SECONDS;
  std::printf(
      "film of a day (--film), 640x448, %d frames: %.2f s (target %.0f s: %s); sketch %.2f s (%.0f%%), PNG encoder "
      "%.2f s (%.0f%%), the rest %.2f s; %.1f MB\n",
      sim::FILM_FRAMES, seconds, FILM_TARGET_SECONDS, met ? "met" : "MISSED", cost.sketch, 100 * cost.sketch / seconds,
      cost.encode, 100 * cost.encode / seconds, seconds - cost.sketch - cost.encode, double(bytes) / 1e6);
  if (!met) bench::Missed("the film within 5 s");
  return met;
}

const bench::Registrar registrar(9, &FilmBench);

}  // namespace
