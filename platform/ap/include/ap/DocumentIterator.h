// Walks the open documents in the order they were opened. The iterator works
// on a snapshot of the list and skips documents closed meanwhile.
#pragma once

#include <vector>

#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcApDocument;

class ZcApDocumentIterator : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcApDocumentIterator);
  ~ZcApDocumentIterator() override;

  bool done();
  void step();
  // The current document; null when done.
  ZcApDocument* document();

private:
  friend class ZcApDocManager;
  explicit ZcApDocumentIterator(std::vector<ZcApDocument*> docs);
  void skipClosed();
  std::vector<ZcApDocument*> mDocs;
  std::size_t mPos = 0;
};
