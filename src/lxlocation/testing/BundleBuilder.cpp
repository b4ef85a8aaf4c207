/*
 * Builds zip archives with libzip and encrypts byte strings with OpenSSL. zipDirectory collects
 * file names and contents and hands them to zip, which writes into a growable memory buffer and
 * reads the finished bytes back. seal is independent of both and accepts any bytes, so a test can
 * encrypt an archive or something malformed.
 */
#include "lxlocation/testing/BundleBuilder.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <openssl/evp.h>
#include <zip.h>

namespace lxlocation::testing {

std::string BundleBuilder::zip(const Entries &entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t *archive = buffer == nullptr ? nullptr : zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(buffer);
    throw std::runtime_error("cannot create a zip archive");
  }
  // Closing or discarding the archive drops its reference to the buffer; this extra one keeps the
  // written bytes readable afterwards. From here on, each exit has to release it with
  // zip_source_free.
  zip_source_keep(buffer);
  for (const auto &[name, content] : entries) {
    zip_int64_t index = -1;
    if (!name.empty() && name.back() == '/') {
      index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The final 0 leaves ownership with the caller: libzip reads these bytes at zip_close, so
      // the entries must stay alive until then.
      zip_source_t *data = zip_source_buffer(archive, content.data(), content.size(), 0);
      index = data == nullptr ? -1 : zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
      // zip_file_add takes over the source only on success, so a refused one is freed here.
      if (index < 0 && data != nullptr) {
        zip_source_free(data);
      }
    }
    if (index < 0) {
      zip_discard(archive);
      zip_source_free(buffer);
      throw std::runtime_error("cannot add a zip entry");
    }
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw std::runtime_error("cannot write a zip archive");
  }
  std::string bytes;
  if (zip_source_open(buffer) == 0) {
    std::array<char, 65536> chunk{};
    zip_int64_t got = 0;
    while ((got = zip_source_read(buffer, chunk.data(), chunk.size())) > 0) {
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

std::string BundleBuilder::zipDirectory(const std::filesystem::path &directory) {
  Entries entries;
  for (const auto &entry : std::filesystem::directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      entries.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
  }
  // Directory iteration order is unspecified; sorting makes the entry order repeatable.
  std::sort(entries.begin(), entries.end());
  return zip(entries);
}

std::string BundleBuilder::seal(std::string_view plain, std::string_view keyHex, std::string_view nonce) {
  if (keyHex.size() != 64 || nonce.size() != 12) {
    throw std::invalid_argument("key of 64 hexadecimal digits and nonce of 12 bytes expected");
  }
  std::array<unsigned char, 32> key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Two digits make one byte: i = 1 reads the digits at 2 and 3, and "1f" there gives 31.
    key[i] = static_cast<unsigned char>(std::stoi(std::string(keyHex.substr(2 * i, 2)), nullptr, 16));
  }
  std::string sealed(nonce);
  std::string cipherText(plain.size(), '\0');
  std::array<unsigned char, 16> tag{};
  EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
  int length = 0;
  int finalLength = 0;
  // The order matters: cipher, nonce length, key with nonce, data, and the tag last, since it
  // exists only after the final step. The first failure skips the rest.
  const bool ok = context != nullptr &&
                  EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
                  EVP_EncryptInit_ex(context, nullptr, nullptr, key.data(),
                                     reinterpret_cast<const unsigned char *>(nonce.data())) == 1 &&
                  EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(cipherText.data()), &length,
                                    reinterpret_cast<const unsigned char *>(plain.data()),
                                    static_cast<int>(plain.size())) == 1 &&
                  EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(cipherText.data()) + length,
                                      &finalLength) == 1 &&
                  EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag.data()) == 1;
  EVP_CIPHER_CTX_free(context);
  if (!ok) {
    throw std::runtime_error("cannot encrypt");
  }
  cipherText.resize(static_cast<std::size_t>(length + finalLength));
  sealed += cipherText;
  // The result is 28 bytes longer than the input: 5 plain bytes give 12 + 5 + 16 = 33.
  sealed.append(reinterpret_cast<const char *>(tag.data()), tag.size());
  return sealed;
}

} // namespace lxlocation::testing
