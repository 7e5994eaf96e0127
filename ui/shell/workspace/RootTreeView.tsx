/**
 * The tree of one workspace folder: its root row with the folder's buttons, then the rows
 * of expanded folders (or, while filtering, the way to every kept file). Rows select on a
 * click, files open, folders toggle on a double click or their chevron; right-clicking
 * selects and opens the row's menu.
 */
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';

import { t } from '../../locales';
import { documentActions } from '../documents/documentShell';
import { toastNotices } from '../documents/notices';
import { contextMenus } from '../menus/ContextMenu';
import { currentPlatform } from '../platform';
import { revealInFileManager, writeClipboardText } from '../platformServices';
import { NameBox } from './NameBox';
import type { RootTree } from './rootTree';
import { ROW_HEIGHT, rowWindow, scrollForRow, type RowWindow } from './rowWindow';
import { filterCandidates, type Candidates } from './treeFilter';
import { ChevronIcon, DocumentIcon, NewFileIcon, NewFolderIcon, RefreshIcon } from './treeIcons';
import { treeMenuEntries, type TreeMenuCommands } from './treeMenus';
import { highlightParts, treeRows, type NameEdit, type TreeRow } from './treeRows';
import { useObservable } from './useObservable';
import { candidateCache, treeActions, workspace } from './workspaceShell';
import { workspaceState } from './workspaceState';
import { folderOf, isInside, relativePath } from './workspacePaths';

/** Pixels of indentation: 4 plus 12 per level. */
const indent = (depth: number) => 4 + 12 * depth;

function useTreeVersion(tree: RootTree): number {
  const [, setVersion] = useState(0);
  useEffect(() => tree.subscribe(() => setVersion((v) => v + 1)), [tree]);
  return tree.version();
}

/** The scrolling panel around a tree, and where the tree's first row lies in it. */
function scrollerOf(container: HTMLElement): { scroller: HTMLElement; listTop: number } | null {
  const scroller = container.closest<HTMLElement>('.sidebar__panel');
  if (!scroller) return null;
  const listTop = container.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
  return { scroller, listTop };
}

export function RootTreeView({ tree }: { tree: RootTree }) {
  const version = useTreeVersion(tree);
  const selected = useObservable(workspaceState.selected);
  const filter = useObservable(workspaceState.filter).trim();
  const refresh = useObservable(workspaceState.refreshCounter);
  const renameRequest = useObservable(workspaceState.renameRequest);
  const dropTarget = useObservable(workspaceState.dropTarget);
  const clipboard = useObservable(workspaceState.clipboard);
  const [edit, setEdit] = useState<NameEdit | null>(null);
  const [candidates, setCandidates] = useState<Candidates | null>(null);
  const container = useRef<HTMLDivElement>(null);
  const root = tree.root;

  const firstRefresh = useRef(refresh);
  useEffect(() => {
    if (refresh === firstRefresh.current) return;
    candidateCache.clear();
    void tree.refresh();
  }, [refresh]);

  // Following the selection: the way to it opens and its row comes into view on the next frame.
  const rowsRef = useRef<TreeRow[]>([]);
  const scrollToRow = (path: string) =>
    requestAnimationFrame(() => {
      const place = container.current && scrollerOf(container.current);
      const index = rowsRef.current.findIndex((r) => r.path === path);
      if (!place || index < 0) return;
      const { scroller, listTop } = place;
      scroller.scrollTop = scrollForRow(index, listTop, scroller.scrollTop, scroller.clientHeight);
    });
  useEffect(() => {
    if (!selected || !isInside(selected, root) || selected === root) return;
    void tree.expandTo(selected).then(() => scrollToRow(selected));
  }, [selected, tree]);

  useEffect(() => {
    if (!renameRequest || !isInside(renameRequest.path, root)) return;
    const path = renameRequest.path;
    void tree.expandTo(path).then(async () => {
      await tree.refresh();
      workspaceState.selected.set(path);
      setEdit({ kind: 'rename', path, isDir: false });
    });
  }, [renameRequest]);

  useEffect(() => {
    if (filter === '') {
      setCandidates(null);
      return;
    }
    let current = true;
    void candidateCache.get(root).then((found) => current && setCandidates(found));
    return () => {
      current = false;
    };
  }, [filter === '', root, refresh]);

  const filtering = filter !== '' && candidates !== null;
  const rows = useMemo(() => {
    if (filter !== '' && candidates) {
      const kept = filterCandidates(root, candidates.files, filter);
      return treeRows({ root, isExpanded: () => true, childrenOf: (f) => candidates.listings.get(f) }, edit, kept);
    }
    return treeRows(tree, edit, null);
  }, [version, edit, filter, candidates, tree]);
  rowsRef.current = rows;

  // Only the rows in the panel's view (and a margin) are drawn.
  const [shown, setShown] = useState<RowWindow>({ first: 0, end: 60 });
  useLayoutEffect(() => {
    const box = container.current;
    const scroller = box?.closest<HTMLElement>('.sidebar__panel');
    if (!box || !scroller) return;
    const update = () => {
      const top = box.getBoundingClientRect().top - scroller.getBoundingClientRect().top;
      const next = rowWindow(rows.length, top, scroller.clientHeight);
      setShown((current) => (current.first === next.first && current.end === next.end ? current : next));
    };
    update();
    scroller.addEventListener('scroll', update, { passive: true });
    const resize = new ResizeObserver(update);
    resize.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', update);
      resize.disconnect();
    };
  }, [rows.length]);

  const startCreate = (parent: string, entry: 'file' | 'folder') => {
    contextMenus.close();
    tree.setExpanded(parent, true);
    void tree.ensureLoaded(parent);
    setEdit({ kind: 'create', parent, entry, initial: entry === 'file' ? t('tree.untitledFile') : t('tree.newFolderName') });
  };

  const commandsFor = (row: TreeRow): TreeMenuCommands => {
    const folder = row.kind === 'file' ? folderOf(row.path) : row.path;
    const isDir = row.kind !== 'file';
    const report = (work: Promise<unknown>) => void work.catch((failure: unknown) => toastNotices.error(failure));
    return {
      open: () => void documentActions.loadFile(row.path),
      newFile: () => startCreate(folder, 'file'),
      newFolder: () => startCreate(folder, 'folder'),
      cut: () => workspaceState.clipboard.set({ mode: 'cut', path: row.path }),
      copy: () => workspaceState.clipboard.set({ mode: 'copy', path: row.path }),
      paste: () => void treeActions.paste(folder),
      copyRelativePath: () => report(writeClipboardText(relativePath(root, row.path))),
      copyAbsolutePath: () => report(writeClipboardText(row.path)),
      reveal: () => report(revealInFileManager([row.path])),
      rename: () => row.kind !== 'root' && setEdit({ kind: 'rename', path: row.path, isDir }),
      remove: () => row.kind !== 'root' && void treeActions.remove(row.path, isDir),
      refresh: () => void tree.refresh(),
      removeWorkspace: () => workspace.removeRoot(root),
    };
  };

  const toggle = (row: TreeRow) => {
    if (filtering) return;
    if (row.kind === 'folder' || row.kind === 'root') tree.toggle(row.path);
  };

  const activate = (row: TreeRow) => {
    workspaceState.selected.set(row.path);
    if (row.kind === 'file') void documentActions.loadFile(row.path);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if ((event.target as HTMLElement).tagName === 'INPUT') return;
    const row = rows.find((r) => r.path === selected && r.kind !== 'nameBox');
    const commands = row && commandsFor(row);
    const mod = event.ctrlKey || event.metaKey;
    let used = true;
    if (event.key === 'F5') void tree.refresh();
    else if (!row || !commands) used = false;
    else if (event.key === 'Enter') row.kind === 'file' ? commands.open() : tree.toggle(row.path);
    else if (event.key === 'F2' && row.kind !== 'root') commands.rename();
    else if ((event.key === 'Delete' || (event.key === 'Backspace' && currentPlatform() === 'mac')) && row.kind !== 'root') commands.remove();
    else if (event.altKey && !mod && event.code === 'KeyN') event.shiftKey ? commands.newFolder() : commands.newFile();
    else if (mod && !event.altKey && !event.shiftKey && event.code === 'KeyV') commands.paste();
    else used = false;
    if (used) {
      event.preventDefault();
      event.stopPropagation();
    }
  };

  const openMenu = (event: MouseEvent, row: TreeRow) => {
    event.preventDefault();
    event.stopPropagation();
    if (row.kind === 'nameBox') return;
    workspaceState.selected.set(row.path);
    const kind = row.kind;
    contextMenus.show({
      x: event.clientX,
      y: event.clientY,
      entries: treeMenuEntries({ kind, clipboardFull: clipboard !== null, mac: currentPlatform() === 'mac' }, commandsFor(row)),
    });
  };

  const commitEdit = (name: string) => {
    const current = edit;
    setEdit(null);
    if (!current) return;
    if (current.kind === 'create') void treeActions.create(current.parent, current.entry, name);
    else void treeActions.rename(current.path, name);
  };

  const renderName = (name: string) =>
    filtering
      ? highlightParts(name, filter).map((part, i) => (part.hit ? <mark key={i} class="tree-filter-highlight">{part.text}</mark> : part.text))
      : name;

  const renderRow = (row: TreeRow) => {
    const style = { paddingLeft: `${indent(row.depth)}px` };
    if (row.kind === 'nameBox') {
      return (
        <div key={`edit:${row.path}`} class="tree-row tree-row--editing" style={style}>
          {row.isDir ? <span class="tree-chevron-space" /> : <DocumentIcon />}
          <NameBox initial={row.name} onCommit={commitEdit} onCancel={() => setEdit(null)} />
        </div>
      );
    }
    const dropFolder = row.kind === 'file' ? folderOf(row.path) : row.path;
    const classes = [
      'tree-row',
      `tree-row--${row.kind}`,
      row.path === selected && 'tree-row--active',
      row.kind !== 'file' && dropTarget === row.path && 'tree-drop-target',
    ]
      .filter(Boolean)
      .join(' ');
    const open = row.kind !== 'file' && row.expanded;
    const chevronLabel =
      row.kind === 'root'
        ? t(open ? 'tree.collapseWorkspace' : 'tree.expandWorkspace')
        : t(open ? 'tree.collapseFolder' : 'tree.expandFolder');
    return (
      <div
        key={row.path}
        class={classes}
        style={style}
        role="treeitem"
        aria-selected={row.path === selected}
        aria-expanded={row.kind === 'file' ? undefined : open}
        data-path={row.path}
        data-kind={row.kind}
        data-drop-folder={dropFolder}
        title={row.kind === 'root' ? row.path : undefined}
        onClick={() => activate(row)}
        onDblClick={(event) => {
          if ((event.target as HTMLElement).closest('button, input')) return;
          toggle(row);
        }}
        onContextMenu={(event) => openMenu(event, row)}
      >
        {row.kind === 'file' ? (
          <DocumentIcon />
        ) : (
          <button
            type="button"
            class={`tree-chevron${open ? ' tree-chevron--open' : ''}`}
            aria-label={chevronLabel}
            title={chevronLabel}
            disabled={filtering}
            onClick={(event) => {
              event.stopPropagation();
              toggle(row);
            }}
          >
            <ChevronIcon />
          </button>
        )}
        <span class="tree-row__name">{renderName(row.name)}</span>
        {row.kind === 'root' && (
          <span class="tree-row__buttons">
            {(
              [
                ['tree.newFile', NewFileIcon, () => startCreate(root, 'file')],
                ['tree.newFolder', NewFolderIcon, () => startCreate(root, 'folder')],
                ['tree.refresh', RefreshIcon, () => void tree.refresh()],
              ] as const
            ).map(([label, Icon, run]) => (
              <button
                key={label}
                type="button"
                class="tree-row__button"
                aria-label={t(label)}
                title={t(label)}
                onClick={(event) => {
                  event.stopPropagation();
                  run();
                }}
              >
                <Icon />
              </button>
            ))}
          </span>
        )}
      </div>
    );
  };

  return (
    <div ref={container} class="file-tree" role="tree" tabIndex={0} data-root={root} data-drop-folder={root} data-row-count={rows.length} onKeyDown={onKeyDown}>
      <div style={{ height: `${shown.first * ROW_HEIGHT}px` }} />
      {rows.slice(shown.first, shown.end).map(renderRow)}
      <div style={{ height: `${Math.max(0, rows.length - shown.end) * ROW_HEIGHT}px` }} />
    </div>
  );
}
