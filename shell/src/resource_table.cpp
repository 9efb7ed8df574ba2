/*
 * Keeps shared resources under increasing ids behind one mutex. get hands out a shared_ptr copy,
 * so a resource closed meanwhile stays alive for the callers still holding it. close removes the
 * entry under the lock and drops the table's reference after unlocking.
 */
#include "resource_table.h"

#include <utility>

namespace hallwerk {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  const std::scoped_lock lock(mutex_);
  const std::uint32_t rid = next_id_++;
  resources_.emplace(rid, std::move(resource));
  return rid;
}

std::shared_ptr<Resource> ResourceTable::get(std::uint32_t rid) const {
  const std::scoped_lock lock(mutex_);
  const auto found = resources_.find(rid);
  return found == resources_.end() ? nullptr : found->second;
}

bool ResourceTable::close(std::uint32_t rid) {
  std::shared_ptr<Resource> closing;
  {
    const std::scoped_lock lock(mutex_);
    const auto found = resources_.find(rid);
    if (found == resources_.end()) return false;
    closing = std::move(found->second);
    resources_.erase(found);
  }
  // Released outside the lock: a resource's destructor may take time.
  closing.reset();
  return true;
}

}  // namespace hallwerk
