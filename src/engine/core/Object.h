#pragma once
// Base of everything a Ref<T> can point at: GameObjects and Components.
#include <memory>

namespace engine {

class Object {
 public:
  Object() : token_(std::make_shared<char>(0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The liveness token that Ref<T> watches. Reset when the object is destroyed.
  std::weak_ptr<char> Token() const { return token_; }

 protected:
  void ExpireToken() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

// A weak handle: reads as empty once the object it points at is destroyed, so
// "the target no longer exists" is a check, never a crash.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = static_cast<const Object*>(p)->Token();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace engine
