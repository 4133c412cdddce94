#include "hosts/server/tls_context.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

namespace ssl = boost::asio::ssl;

// No certificate chain or key in PEM form comes near this.
constexpr off_t MAX_PEM_BYTES = 1 << 20;

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;

// A file's bytes, wiped from memory when they go: the key's are a secret.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
  std::string& Bytes() { return bytes_; }
  Bio Reader() const {
    return Bio(BIO_new_mem_buf(bytes_.data(), static_cast<int>(bytes_.size())));
  }

 private:
  std::string bytes_;
};

std::runtime_error FileError(const char* what, const std::string& file, const std::string& reason) {
  return std::runtime_error(std::string("cannot use the TLS ") + what + " " + file + ": " + reason);
}

// OpenSSL's words for the oldest error it holds; clears them all.
std::string OpenSslReason() {
  const unsigned long code = ERR_peek_error();
  ERR_clear_error();
  const char* reason = code == 0 ? nullptr : ERR_reason_error_string(code);
  return reason != nullptr ? reason : "unknown error";
}

// Reads all of `file` into `into`, its size known first so that the bytes
// are never copied about.
void ReadFile(const char* what, const std::string& file, FileBytes& into) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(what, file, std::strerror(errno));
  struct stat status {};
  std::string& bytes = into.Bytes();
  const char* problem = nullptr;
  int error = 0;
  if (fstat(fd, &status) != 0) {
    error = errno;
  } else if (S_ISREG(status.st_mode) && status.st_size > MAX_PEM_BYTES) {
    problem = "larger than 1 MiB, no PEM file";
  } else {
    bytes.resize(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1);
    std::size_t got = 0;
    ssize_t n = 0;
    while (got < bytes.size() && (n = read(fd, bytes.data() + got, bytes.size() - got)) > 0) {
      got += static_cast<std::size_t>(n);
    }
    if (n < 0) error = errno;
    bytes.resize(got);
  }
  close(fd);
  if (error != 0) throw FileError(what, file, std::strerror(error));
  if (problem != nullptr) throw FileError(what, file, problem);
}

// Refuses a passphrase prompt: a server has nobody at a terminal to ask.
int NoPassphrase(char*, int, int, void*) {
  return -1;
}

// The certificates of `file`, the server's own first.
std::vector<Certificate> ReadChain(const std::string& file) {
  FileBytes pem;
  ReadFile("certificate", file, pem);
  const Bio reader = pem.Reader();
  std::vector<Certificate> chain;
  while (X509* certificate = PEM_read_bio_X509(reader.get(), nullptr, NoPassphrase, nullptr)) {
    chain.emplace_back(certificate);
  }
  // The reading ends at the end of the file, which OpenSSL reports as a
  // missing start line, or at damage.
  const unsigned long last = ERR_peek_last_error();
  if (!chain.empty() && ERR_GET_LIB(last) == ERR_LIB_PEM &&
      ERR_GET_REASON(last) == PEM_R_NO_START_LINE) {
    ERR_clear_error();
  }
  if (chain.empty()) {
    throw FileError("certificate", file,
                    "no certificate in PEM form in it (" + OpenSslReason() + ")");
  }
  if (ERR_peek_error() != 0) {
    throw FileError("certificate", file,
                    "damaged after its first certificate (" + OpenSslReason() + ")");
  }
  return chain;
}

Key ReadKey(const std::string& file) {
  FileBytes pem;
  ReadFile("key", file, pem);
  if (pem.Bytes().find("ENCRYPTED") != std::string::npos) {
    throw FileError("key", file,
                    "it has a passphrase, which the server cannot ask for at start; "
                    "write it without (openssl pkey -in KEY -out PLAIN_KEY)");
  }
  const Bio reader = pem.Reader();
  Key key(PEM_read_bio_PrivateKey(reader.get(), nullptr, NoPassphrase, nullptr));
  if (!key)
    throw FileError("key", file, "no private key in PEM form in it (" + OpenSslReason() + ")");
  return key;
}

// The key file should be its owner's alone; the admin may know better, so
// it is a warning.
void WarnWhenOthersCanRead(const std::string& file,
                           const std::function<void(const std::string&)>& log) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0 || (status.st_mode & (S_IRGRP | S_IROTH)) == 0) return;
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  log(std::string("warning: the TLS key ") + file + " can be read by " +
      ((status.st_mode & S_IROTH) != 0 ? "others" : "its group") + " (mode " + mode +
      "); only the server's user should read it (chmod 600)");
}

std::string TimeText(const ASN1_TIME* time) {
  const Bio text(BIO_new(BIO_s_mem()));
  if (!text || ASN1_TIME_print(text.get(), time) != 1) return "an unreadable time";
  char* bytes = nullptr;
  const long size = BIO_get_mem_data(text.get(), &bytes);
  return std::string(bytes, static_cast<std::size_t>(size));
}

// Says until when the certificate is valid, and warns when it is not now.
void LogValidity(const std::string& file, X509* certificate,
                 const std::function<void(const std::string&)>& log) {
  const ASN1_TIME* notBefore = X509_get0_notBefore(certificate);
  const ASN1_TIME* notAfter = X509_get0_notAfter(certificate);
  log("serving https and wss with the certificate " + file + ", valid until " + TimeText(notAfter));
  if (X509_cmp_current_time(notAfter) < 0) {
    log("warning: the TLS certificate " + file + " expired on " + TimeText(notAfter) +
        "; browsers will refuse it");
  } else if (X509_cmp_current_time(notBefore) > 0) {
    log("warning: the TLS certificate " + file + " is not valid before " + TimeText(notBefore) +
        "; browsers will refuse it");
  }
}

}  // namespace

std::optional<ssl::context> MakeTlsContext(const ServerOptions& options,
                                           const std::function<void(const std::string&)>& log) {
  if (options.tlsCertificate.empty()) return std::nullopt;
  const std::string& certificateFile = options.tlsCertificate;
  const std::string& keyFile = options.tlsKey;
  const std::vector<Certificate> chain = ReadChain(certificateFile);
  const Key key = ReadKey(keyFile);
  if (X509_check_private_key(chain.front().get(), key.get()) != 1) {
    ERR_clear_error();
    throw FileError("key", keyFile, "it does not belong to the certificate " + certificateFile);
  }

  ssl::context context(ssl::context::tls_server);
  SSL_CTX* native = context.native_handle();
  SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
  // Renegotiation is a way to make a server work for nothing; compression a
  // way to learn secrets from the size of what it sends.
  SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
  // Most connections wait far more than they talk: their buffers go back
  // between records.
  SSL_CTX_set_mode(native, SSL_MODE_RELEASE_BUFFERS);
  // The certificate and chain are checked here too, against the library's
  // security level (a key too small, say).
  if (SSL_CTX_use_certificate(native, chain.front().get()) != 1) {
    throw FileError("certificate", certificateFile, OpenSslReason());
  }
  for (std::size_t i = 1; i < chain.size(); ++i) {
    if (SSL_CTX_add1_chain_cert(native, chain[i].get()) != 1) {
      throw FileError("certificate", certificateFile,
                      "certificate " + std::to_string(i + 1) + " of the chain: " + OpenSslReason());
    }
  }
  if (SSL_CTX_use_PrivateKey(native, key.get()) != 1) {
    throw FileError("key", keyFile, OpenSslReason());
  }
  WarnWhenOthersCanRead(keyFile, log);
  LogValidity(certificateFile, chain.front().get(), log);
  return context;
}
