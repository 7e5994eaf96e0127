import { defaultSchema } from 'rehype-sanitize';
import { describe, expect, it } from 'vitest';
import { exportSanitizeSchema } from './exportSanitizeSchema';
import { markdownToBodyHtml } from './markdownPipeline';

describe('exportSanitizeSchema', () => {
  it('adds exactly mark, u, figure and figcaption to the default tags', () => {
    const added = exportSanitizeSchema.tagNames!.filter((tag) => !defaultSchema.tagNames!.includes(tag));
    expect(added.sort()).toEqual(['figcaption', 'figure', 'mark', 'u']);
  });

  it('narrows href and image sources but keeps cite and longDesc', () => {
    expect(exportSanitizeSchema.protocols).toMatchObject({
      href: ['http', 'https', 'mailto'],
      src: ['http', 'https'],
      srcSet: ['http', 'https'],
      cite: ['http', 'https'],
      longDesc: ['http', 'https'],
    });
  });

  it('leaves the default schema untouched', () => {
    expect(defaultSchema.strip).toEqual(['script']);
    expect(defaultSchema.protocols!.href).toContain('irc');
  });
});

// Raw HTML through the whole pipeline, which is where the schema takes effect.
describe('raw HTML in export', () => {
  it.each([
    ['image keeps a 3-digit width, loses a lettered height', '<img src="a.png" width="320" height="tall">', '<img src="a.png" width="320">'],
    ['image loses a percent width', '<img src="a.png" width="50%">', '<img src="a.png">'],
    ['image keeps both numeric dimensions', '<img src="a.png" width="64" height="48">', '<img src="a.png" width="64" height="48">'],
    ['image loses a five-digit width', '<img src="a.png" width="10000">', '<img src="a.png">'],
    ['table keeps a percent width', '<table width="50%"><tr><td>x</td></tr></table>', '<table width="50%"><tbody><tr><td>x</td></tr></tbody></table>'],
    ['details keeps open', '<details open><summary>S</summary>body</details>', '<details open><summary>S</summary>body</details>'],
    ['iframe with text leaves nothing', '<iframe src="https://x.example">inner text</iframe>', ''],
    ['unknown element leaves its text', '<center>centred text</center>', 'centred text'],
    ['irc link keeps its text, loses its target', '[chat](irc://irc.example.com/x)', '<p><a>chat</a></p>'],
    ['xmpp target refused', '<a href="xmpp:me@example.com">x</a>', '<p><a>x</a></p>'],
    ['cite with a script URL refused', '<blockquote cite="javascript:alert(1)">q</blockquote>', '<blockquote>q</blockquote>'],
    ['ids and names get the user prefix', '<div id="top" name="n">d</div>', '<div id="user-content-top" name="user-content-n">d</div>'],
    ['code keeps only language classes', '<code class="language-js other">x</code>', '<p><code class="language-js">x</code></p>'],
    ['styles and classes are dropped', '<span style="color:red" class="c" title="t">s</span>', '<p><span title="t">s</span></p>'],
    ['comments are dropped', '<!-- note -->text', 'text'],
    ['input is forced to a disabled check box', '<input type="text" value="v">', '<input value="v" disabled type="checkbox">'],
    ['mark, u and figure survive', '<mark>m</mark><u>u</u>\n\n<figure><figcaption>c</figcaption></figure>', '<p><mark>m</mark><u>u</u></p>\n<figure><figcaption>c</figcaption></figure>'],
    ['data image source refused', '<img src="data:image/png;base64,AAAA" alt="d">', '<img alt="d">'],
    ['mailto image source refused', '![i](mailto:a@b.c)', '<p><img alt="i"></p>'],
    ['mailto link accepted', '[m](mailto:a@b.c)', '<p><a href="mailto:a@b.c">m</a></p>'],
    ['style element removed with content', '<style>p{color:red}</style>after', 'after'],
    ['svg removed with content', '<svg><text>drawn</text></svg>after', '<p>after</p>'],
    ['picture source with web and relative candidates kept', '<picture><source srcset="https://x.example/a.png 1x, b.png 2x"></picture>', '<p><picture><source srcset="https://x.example/a.png 1x, b.png 2x"></picture></p>'],
    ['picture source with a script candidate refused', '<picture><source srcset="javascript:alert(1) 1x"></picture>', '<p><picture><source></picture></p>'],
    ['form removed with content', '<form action="https://x.example"><p>inside</p></form>after', 'after'],
  ])('%s', async (_name, markdown, expected) => {
    expect(await markdownToBodyHtml(markdown)).toBe(expected);
  });
});
