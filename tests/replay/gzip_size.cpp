/*
 * Deflates the whole input in one call into a scratch buffer, which is dropped; only the byte
 * count is kept, and a zlib failure throws.
 */
#include "replay/gzip_size.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

std::size_t GzipSize(std::string_view bytes) {
  z_stream stream{};
  // 15 asks for a 32 KiB window; adding 16 selects gzip's header and trailer instead of zlib's.
  constexpr int GZIP_WINDOW_BITS = 15 + 16;
  if (deflateInit2(&stream, 9, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib cannot start deflating");
  }
  // deflateBound gives the worst-case size, so the single Z_FINISH call has room to reach
  // Z_STREAM_END.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  const std::size_t size = stream.total_out;
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("zlib cannot deflate the bytes");
  return size;
}
