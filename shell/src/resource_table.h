// Native resources that the page holds by number (an update candidate, its
// downloaded bytes) until it closes them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace hallwerk {

class Resource {
 public:
  Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  Resource(Resource&&) = delete;
  Resource& operator=(Resource&&) = delete;
  // Releasing a resource is its destructor's job.
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  // The new resource's id; ids are never reused.
  std::uint32_t add(std::shared_ptr<Resource> resource);

  [[nodiscard]] std::shared_ptr<Resource> get(std::uint32_t rid) const;

  template <typename T>
  [[nodiscard]] std::shared_ptr<T> get_as(std::uint32_t rid) const {
    return std::dynamic_pointer_cast<T>(get(rid));
  }

  // False when no resource has this id.
  bool close(std::uint32_t rid);

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources_;
  std::uint32_t next_id_ = 1;
};

}  // namespace hallwerk
