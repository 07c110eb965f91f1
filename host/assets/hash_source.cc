#include "hash_source.h"

#include <glib.h>

namespace ombrix {

std::string hash_source(std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize digest_size = sizeof digest;
  g_checksum_get_digest(checksum, digest, &digest_size);
  g_checksum_free(checksum);
  gchar* base64 = g_base64_encode(digest, digest_size);
  std::string source = "'sha256-" + std::string(base64) + "'";
  g_free(base64);
  return source;
}

}  // namespace ombrix
