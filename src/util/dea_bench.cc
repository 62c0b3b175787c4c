// Encrypt and Decrypt of the two at-rest encryptors on a credential-sized
// value and on 1 MiB.
#include <string>

#include <benchmark/benchmark.h>

#include "util/dea.h"

namespace orvex::util {
namespace {

struct Input {
  // A reference is enough, since GetDeaEncryptor's objects outlive the benchmark.
  const DeaEncryptor& enc;
  std::string key, nonce, plain, sealed;
};

Input MakeInput(Dea dea, std::size_t size) {
  const DeaEncryptor& enc = GetDeaEncryptor(dea);
  auto kn = CreateKeyAndNonceByDea(dea);
  std::string plain(size, 'p');
  // Sealed before `plain` is moved into the result, and outside the timed loops, so neither key
  // making nor this first seal is measured.
  std::string sealed = enc.Encrypt(plain, kn->key, kn->nonce).value();
  return {enc, kn->key, kn->nonce, std::move(plain), std::move(sealed)};
}

void BM_Encrypt(benchmark::State& state, Dea dea) {
  Input in = MakeInput(dea, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(in.enc.Encrypt(in.plain, in.key, in.nonce));
  // Counts plain bytes; BM_Decrypt does the same and leaves out the 16-byte tag, so the two rates
  // compare directly.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Decrypt(benchmark::State& state, Dea dea) {
  Input in = MakeInput(dea, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(in.enc.Decrypt(in.sealed, in.key, in.nonce));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The 64-byte runs mostly show the fixed cost of a call, the large ones the speed of the cipher
// itself.
BENCHMARK_CAPTURE(BM_Encrypt, aes_gcm, Dea::Intl)->Arg(64)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_Decrypt, aes_gcm, Dea::Intl)->Arg(64)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_Encrypt, sm4_gcm, Dea::Gm)->Arg(64)->Arg(1 << 20);
BENCHMARK_CAPTURE(BM_Decrypt, sm4_gcm, Dea::Gm)->Arg(64)->Arg(1 << 20);

}  // namespace
}  // namespace orvex::util
