#include "browse/CategoryTreeState.h"

#include "store/ClipStore.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>

namespace cb {

namespace {

constexpr quint32 kMagic = 0x43424354; // "CBCT"
constexpr quint16 kVersion = 1;
// Far beyond any real tree; bounds the work a hostile blob can ask for.
constexpr quint32 kMaxNodes = 1'000'000;
constexpr int kMaxDepth = 10'000;

void writeNode(QDataStream& out, const CategoryNode& n)
{
    out << qint64(n.id) << qint64(n.parentId) << n.name << quint8(n.role) << bool(n.expanded)
        << quint32(n.children.size());
}

} // namespace

QByteArray encodeCategoryTree(const CategoryNode& root)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);

    quint32 count = 0;
    std::vector<const CategoryNode*> stack{&root};
    std::vector<const CategoryNode*> order;
    while (!stack.empty()) {
        const CategoryNode* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        ++count;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(it->get());
    }
    out << kMagic << kVersion << count;
    for (const CategoryNode* n : order)
        writeNode(out, *n);
    return bytes;
}

std::unique_ptr<CategoryNode> decodeCategoryTree(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || count == 0
        || count > kMaxNodes)
        return nullptr;

    struct Pending {
        CategoryNode* node;
        quint32 childrenLeft;
    };
    std::unique_ptr<CategoryNode> root;
    std::vector<Pending> stack;
    QSet<qint64> seen;
    for (quint32 i = 0; i < count; ++i) {
        qint64 id = 0, parentId = 0;
        QString name;
        quint8 role = 0;
        bool expanded = false;
        quint32 children = 0;
        in >> id >> parentId >> name >> role >> expanded >> children;
        if (in.status() != QDataStream::Ok || children > count)
            return nullptr;

        auto node = makeCategoryNode(id, parentId, name,
                                     role <= quint8(CategoryRole::Normal) ? CategoryRole(role)
                                                                          : CategoryRole::Normal);
        node->expanded = expanded;
        CategoryNode* placed = nullptr;
        if (!root) {
            if (id != 0)
                return nullptr; // the first node is always the root
            root = std::move(node);
            placed = root.get();
        } else {
            while (!stack.empty() && stack.back().childrenLeft == 0)
                stack.pop_back();
            if (stack.empty())
                return nullptr; // more nodes than the child counts announce
            --stack.back().childrenLeft;
            // An id twice would make two nodes answer for one category;
            // keep the first and hang the second's children under it too.
            if (id == 0 || seen.contains(id)) {
                placed = nullptr;
            } else {
                placed = stack.back().node->addChild(std::move(node));
            }
        }
        if (placed)
            seen.insert(placed->id);
        if (children > 0) {
            if (int(stack.size()) >= kMaxDepth)
                return nullptr;
            stack.push_back({placed ? placed : stack.back().node, children});
        }
    }
    for (const Pending& p : stack)
        if (p.childrenLeft != 0)
            return nullptr; // truncated
    if (!in.atEnd())
        return nullptr;
    root->name = QStringLiteral("Cuttlebox");
    root->parentId = 0;
    root->role = CategoryRole::Root;
    return root;
}

void saveTreeState(ClipStore& store, const CategoryModel& model)
{
    if (!model.rootNode())
        return;
    store.writeTreeState(encodeCategoryTree(*model.rootNode()));
}

bool loadTreeState(const ClipStore& store, CategoryModel& model)
{
    const QVariant row = store.scalar(QStringLiteral("SELECT COUNT(*) FROM CATS"));
    if (row.toLongLong() == 0)
        return false; // no row: the tree stays as it is
    const QByteArray bytes = store.readTreeState();
    auto root = decodeCategoryTree(bytes);
    const bool ok = root != nullptr;
    model.resetTree(std::move(root));
    return ok;
}

void copyCategoryTree(const CategoryModel& from, CategoryModel& to)
{
    if (!from.rootNode()) {
        to.resetTree(nullptr);
        return;
    }
    to.resetTree(decodeCategoryTree(encodeCategoryTree(*from.rootNode())));
}

} // namespace cb
