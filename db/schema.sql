-- The suite's database, in SQL Server's dialect: what an installation on SQL Server holds, and
-- what the embedded engine creates through the translator on first start of an empty database.
-- Tables of the database access, common routines, start-up and sign-in.

-- Configuration rows (group, key, value); group "DATOS" holds the program's options.
CREATE TABLE [dbo].[TA_CONFIGURACION] (
    [GRUPO] [varchar](50) NOT NULL,
    [CLAVE] [varchar](50) NOT NULL,
    [VALOR] [varchar](1000) NULL,
    [valoraux] [varchar](255) NULL,
    [PoliticaNegocio] [bit] NULL CONSTRAINT [DF_TA_CONFIGURACION_PoliticaNegocio] DEFAULT (0),
    [Descripcion] [varchar](255) NULL,
    CONSTRAINT [PK_TA_CONFIGURACION] PRIMARY KEY CLUSTERED ([GRUPO] ASC, [CLAVE] ASC)
) ON [PRIMARY]
GO

-- Users per system of the suite; Password in the suite's reversible encoding.
CREATE TABLE [dbo].[TA_USUARIOS] (
    [NOMBRE] [varchar](50) NOT NULL,
    [SISTEMA] [varchar](20) NOT NULL,
    [Password] [varchar](100) NULL,
    [UNegocio] [char](4) NULL,
    [verproforma] [bit] NULL,
    [clasepusa] [varchar](100) NULL,
    [Administrador] [smallint] NULL,
    CONSTRAINT [PK_TA_USUARIOS] PRIMARY KEY CLUSTERED ([NOMBRE] ASC, [SISTEMA] ASC)
) ON [PRIMARY]
GO

-- Menu entries of the suite and the tasks granted to each user.
CREATE TABLE [dbo].[TA_MENU] (
    [Clave] [varchar](20) NOT NULL,
    [Proceso] [varchar](255) NULL,
    [Nombre] [varchar](100) NULL,
    CONSTRAINT [PK_TA_MENU] PRIMARY KEY CLUSTERED ([Clave] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[TA_TAREAS] (
    [USUARIO] [varchar](50) NOT NULL,
    [TAREA] [varchar](20) NOT NULL,
    CONSTRAINT [PK_TA_TAREAS] PRIMARY KEY CLUSTERED ([USUARIO] ASC, [TAREA] ASC)
) ON [PRIMARY]
GO

-- Usage log: one row per start of a program.
CREATE TABLE [dbo].[Control_Acceso] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [Maquina] [varchar](50) NULL,
    [Usuario] [varchar](50) NULL,
    [Formulario] [varchar](50) NULL,
    [Tarea] [varchar](100) NULL,
    [Ingreso] [datetime] NULL,
    [NombreUsuario] [varchar](50) NULL,
    CONSTRAINT [PK_Control_Acceso] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- Failed statement lists.
CREATE TABLE [dbo].[AUX_ERR] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [Proceso] [varchar](100) NULL,
    [fecha] [datetime] NULL,
    [Error] [int] NULL,
    [Descripcion] [varchar](255) NULL,
    [Sql] [text] NULL,
    [PC] [varchar](50) NULL,
    [Usuario] [varchar](50) NULL,
    CONSTRAINT [PK_AUX_ERR] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO

-- Audit rows of vouchers.
CREATE TABLE [dbo].[V_MV_CPTEACCIONES] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [TC] [char](4) NULL,
    [IdComprobante] [varchar](50) NULL,
    [IdComplemento] [int] NULL,
    [Tipo_accion] [varchar](2) NULL,
    [FECHAHORA] [datetime] NULL,
    [Usuario] [varchar](50) NULL,
    [PC] [varchar](50) NULL,
    [SYSTEMUSER] [varchar](255) NULL,
    [Proceso] [varchar](255) NULL,
    [ProcesoLote] [varchar](25) NULL,
    [Cuenta] [varchar](15) NULL,
    CONSTRAINT [PK_V_MV_CPTEACCIONES] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[TA_TIPODOCUMENTO] (
    [Codigo] [char](4) NOT NULL,
    [Descripcion] [varchar](50) NULL,
    CONSTRAINT [PK_TA_TIPODOCUMENTO] PRIMARY KEY CLUSTERED ([Codigo] ASC)
) ON [PRIMARY]
GO

-- Chart of accounts.
CREATE TABLE [dbo].[MA_CUENTAS] (
    [Codigo] [varchar](15) NOT NULL,
    [CodigoOpcional] [varchar](15) NULL,
    [Descripcion] [varchar](100) NULL,
    [MedioDePago] [varchar](2) NULL,
    [Imputable] [bit] NULL CONSTRAINT [DF_MA_CUENTAS_Imputable] DEFAULT (1),
    CONSTRAINT [PK_MA_CUENTAS] PRIMARY KEY CLUSTERED ([Codigo] ASC)
) ON [PRIMARY]
GO

-- Business units.
CREATE TABLE [dbo].[v_ta_unidadNegocio] (
    [codigo] [char](4) NOT NULL,
    [DESCRIPCION] [varchar](100) NULL,
    [razon_social] [varchar](100) NULL,
    [Cuit] [varchar](13) NULL,
    [PDV] [varchar](5) NULL,
    CONSTRAINT [PK_v_ta_unidadNegocio] PRIMARY KEY CLUSTERED ([codigo] ASC)
) ON [PRIMARY]
GO

-- Cash desks (the start-up adds its own when missing).
CREATE TABLE [dbo].[V_TA_Cajas] (
    [IDCAJAS] [char](4) NOT NULL,
    [DESCRIPCION] [varchar](50) NULL,
    CONSTRAINT [PK_V_TA_Cajas] PRIMARY KEY CLUSTERED ([IDCAJAS] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[V_TA_DEPOSITO] (
    [IDDEPOSITO] [char](4) NOT NULL,
    [DESCRIPCION] [varchar](50) NULL,
    CONSTRAINT [PK_V_TA_DEPOSITO] PRIMARY KEY CLUSTERED ([IDDEPOSITO] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[V_TA_FAMILIAS] (
    [IDFAMILIA] [char](4) NOT NULL,
    [DESCRIPCION] [varchar](50) NULL,
    CONSTRAINT [PK_V_TA_FAMILIAS] PRIMARY KEY CLUSTERED ([IDFAMILIA] ASC)
) ON [PRIMARY]
GO

-- Journal entries and the accounts of each sub-journal.
CREATE TABLE [dbo].[MV_ASIENTOS] (
    [IdAsiento] [int] IDENTITY(1,1) NOT NULL,
    [NroAsiento] [int] NULL,
    [Fecha] [datetime] NULL,
    [Cuenta] [varchar](15) NULL,
    [Debe] [decimal](18, 2) NULL CONSTRAINT [DF_MV_ASIENTOS_Debe] DEFAULT (0),
    [Haber] [decimal](18, 2) NULL CONSTRAINT [DF_MV_ASIENTOS_Haber] DEFAULT (0),
    [Detalle] [varchar](100) NULL,
    CONSTRAINT [PK_MV_ASIENTOS] PRIMARY KEY CLUSTERED ([IdAsiento] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[AC_CUENTASDIARIO] (
    [Diario] [char](4) NOT NULL,
    [Cuenta] [varchar](15) NOT NULL,
    CONSTRAINT [PK_AC_CUENTASDIARIO] PRIMARY KEY CLUSTERED ([Diario] ASC, [Cuenta] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[AC_CUENTASDIARIO_CCOSTO] (
    [Diario] [char](4) NOT NULL,
    [Cuenta] [varchar](15) NOT NULL,
    [CentroCosto] [char](4) NOT NULL,
    CONSTRAINT [PK_AC_CUENTASDIARIO_CCOSTO] PRIMARY KEY CLUSTERED ([Diario] ASC, [Cuenta] ASC, [CentroCosto] ASC)
) ON [PRIMARY]
GO

-- Restricted views that users who are not administrators read in place of the tables.
CREATE VIEW [dbo].[SS_MA_CUENTAS] AS SELECT * FROM [dbo].[MA_CUENTAS]
GO
CREATE VIEW [dbo].[SS_V_TA_DEPOSITO] AS SELECT * FROM [dbo].[V_TA_DEPOSITO]
GO
CREATE VIEW [dbo].[SS_MV_ASIENTOS] AS SELECT * FROM [dbo].[MV_ASIENTOS]
GO
CREATE VIEW [dbo].[SS_V_TA_FAMILIAS] AS SELECT * FROM [dbo].[V_TA_FAMILIAS]
GO
CREATE VIEW [dbo].[SS_V_TA_CAJAS] AS SELECT * FROM [dbo].[V_TA_Cajas]
GO
CREATE VIEW [dbo].[SS_AC_CUENTASDIARIO] AS SELECT * FROM [dbo].[AC_CUENTASDIARIO]
GO
CREATE VIEW [dbo].[SS_AC_CUENTAS_DIARIO_CCOSTO] AS SELECT * FROM [dbo].[AC_CUENTASDIARIO_CCOSTO]
GO

-- ---- Accounting journal: entries, fiscal years, accounts and fixed assets ----

-- Journal lines: the entry's number (counted per operative month, fiscal period and register
-- type), its period, the sub-journal that produced it (empty for the general journal) and the
-- adjustment-entry marks.
ALTER TABLE [dbo].[MV_ASIENTOS] ADD
    [NUMERO ASIENTO] [int] NULL,
    [MES_OPERATIVO] [int] NULL,
    [PERIODO] [int] NULL,
    [TIPO_REG] [varchar](4) NULL,
    [EsAjuste] [bit] NOT NULL CONSTRAINT [DF_MV_ASIENTOS_EsAjuste] DEFAULT (0),
    [Ajuste_Hasta] [varchar](20) NULL
GO

-- Account states and flags read while entries are typed.
ALTER TABLE [dbo].[MA_CUENTAS] ADD
    [DADA_DE_BAJA] [int] NOT NULL CONSTRAINT [DF_MA_CUENTAS_DADA_DE_BAJA] DEFAULT (0),
    [BLOQUEO] [int] NOT NULL CONSTRAINT [DF_MA_CUENTAS_BLOQUEO] DEFAULT (0),
    [Titulo] [bit] NULL,
    [BIENES] [bit] NULL,
    [Ajuste] [bit] NULL
GO

-- The restricted views again, so that a server lists the columns added above.
DROP VIEW [dbo].[SS_MV_ASIENTOS]
GO
CREATE VIEW [dbo].[SS_MV_ASIENTOS] AS SELECT * FROM [dbo].[MV_ASIENTOS]
GO
DROP VIEW [dbo].[SS_MA_CUENTAS]
GO
CREATE VIEW [dbo].[SS_MA_CUENTAS] AS SELECT * FROM [dbo].[MA_CUENTAS]
GO

-- Fiscal years: their dates and closing states.
CREATE TABLE [dbo].[MV_EJERCICIOS] (
    [PERIODO] [int] NOT NULL,
    [Fecha DESDE] [datetime] NULL,
    [Fecha Hasta] [datetime] NULL,
    [Cerrado] [bit] NULL,
    [Cancelacion] [bit] NULL,
    [Cierre] [bit] NULL,
    CONSTRAINT [PK_MV_EJERCICIOS] PRIMARY KEY CLUSTERED ([PERIODO] ASC)
) ON [PRIMARY]
GO

-- Additional data of an account (customers and suppliers).
CREATE TABLE [dbo].[MA_CUENTASADIC] (
    [Codigo] [varchar](15) NOT NULL,
    [CONTACTO] [varchar](50) NULL,
    [CALLE] [varchar](100) NULL,
    [LOCALIDAD] [varchar](50) NULL,
    [MAIL] [varchar](100) NULL,
    CONSTRAINT [PK_MA_CUENTASADIC] PRIMARY KEY CLUSTERED ([Codigo] ASC)
) ON [PRIMARY]
GO

-- Fixed assets and their change records.
CREATE TABLE [dbo].[MA_BIENES] (
    [CODIGO] [int] NOT NULL,
    [Descripcion] [varchar](100) NULL,
    [Cuenta] [varchar](15) NULL,
    [FechaAlta] [datetime] NULL,
    CONSTRAINT [PK_MA_BIENES] PRIMARY KEY CLUSTERED ([CODIGO] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[MA_BIENES_novedades] (
    [CODIGO] [int] NOT NULL,
    [ID] [int] NOT NULL,
    [Fecha] [datetime] NULL,
    [Detalle] [varchar](100) NULL,
    CONSTRAINT [PK_MA_BIENES_novedades] PRIMARY KEY CLUSTERED ([CODIGO] ASC, [ID] ASC)
) ON [PRIMARY]
GO

-- Look-up tables: the families and positions trees, cost centres, articles with their barcodes,
-- equivalences, type descriptions, stock and price lists, recipients, streets, localities,
-- e-mail events, customers, suppliers, contacts, technicians and cattle lots that the look-ups,
-- the article code resolver and the similar-articles grid read.
CREATE TABLE [dbo].[MA_POSICIONES] (
    [IDPOSICION] [varchar](20) NOT NULL,
    [DESCRIPCION] [varchar](100) NULL,
    CONSTRAINT [PK_MA_POSICIONES] PRIMARY KEY CLUSTERED ([IDPOSICION] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[TA_CCOSTO] (
    [CODIGO] [varchar](15) NOT NULL,
    [DESCRIPCION] [varchar](100) NULL,
    CONSTRAINT [PK_TA_CCOSTO] PRIMARY KEY CLUSTERED ([CODIGO] ASC)
) ON [PRIMARY]
GO

-- Articles and packing-order headers: the article master that the article window, the code
-- resolver and the box grid read, and one header row per packing order of the station.
CREATE TABLE [dbo].[V_MA_ARTICULOS] (
    [IDARTICULO] [varchar](25) NOT NULL,
    [DESCRIPCION] [varchar](150) NULL,
    [DescripAbrev] [varchar](50) NULL,
    [CodigoBarra] [varchar](25) NULL,
    [CODIGOBARRADUN] [varchar](25) NULL,
    [UD_TTE] [varchar](4) NULL,
    [CODIGOBARRA1] [varchar](25) NULL,
    [UMCB1] [varchar](4) NULL,
    [CODIGOBARRA2] [varchar](25) NULL,
    [UMCB2] [varchar](4) NULL,
    [CODIGOBARRA3] [varchar](25) NULL,
    [UMCB3] [varchar](4) NULL,
    [CODIGOBARRA4] [varchar](25) NULL,
    [UMCB4] [varchar](4) NULL,
    [IDUNIDAD] [varchar](4) NULL,
    [IDRUBRO] [char](4) NULL,
    [IDTIPO] [char](4) NULL,
    [IDFAMILIA] [char](4) NULL,
    [CuentaProveedor] [varchar](15) NULL,
    [CodigoArtProveedor] [varchar](25) NULL,
    [TasaIVA] [decimal](18, 4) NULL,
    [Costo] [decimal](18, 4) NULL,
    [Utl_P1] [decimal](18, 4) NULL,
    [Precio] [decimal](18, 4) NULL,
    [Precio1] [decimal](18, 4) NULL,
    [Precio2] [decimal](18, 4) NULL,
    [Precio3] [decimal](18, 4) NULL,
    [Precio4] [decimal](18, 4) NULL,
    [Precio5] [decimal](18, 4) NULL,
    [Exento] [bit] NULL CONSTRAINT [DF_V_MA_ARTICULOS_Exento] DEFAULT (0),
    [Pesable] [bit] NULL CONSTRAINT [DF_V_MA_ARTICULOS_Pesable] DEFAULT (0),
    [UsaSerie] [bit] NULL CONSTRAINT [DF_V_MA_ARTICULOS_UsaSerie] DEFAULT (0),
    [UsaLote] [bit] NULL CONSTRAINT [DF_V_MA_ARTICULOS_UsaLote] DEFAULT (0),
    [Suspendido] [bit] NULL CONSTRAINT [DF_V_MA_ARTICULOS_Suspendido] DEFAULT (0),
    [RutaImagen] [varchar](150) NULL,
    [fhultimocosto] [datetime] NULL,
    [fhalta] [datetime] NULL,
    [DESDETRIGGER] [varchar](1) NULL,
    CONSTRAINT [PK_V_MA_ARTICULOS] PRIMARY KEY CLUSTERED ([IDARTICULO] ASC)
) ON [PRIMARY]
GO

-- Stock per article and depot.
CREATE TABLE [dbo].[STK_STOCK] (
    [IDARTICULO] [varchar](25) NOT NULL,
    [Deposito] [char](4) NOT NULL,
    [Stock] [decimal](18, 4) NULL,
    [CantidadUD] [decimal](18, 4) NULL,
    [PuntoPedido] [decimal](18, 4) NULL,
    CONSTRAINT [PK_STK_STOCK] PRIMARY KEY CLUSTERED ([IDARTICULO] ASC, [Deposito] ASC)
) ON [PRIMARY]
GO

-- Pairs of equivalent articles, in either order.
CREATE TABLE [dbo].[b_articulos_equivalencias] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [IdArticulo1] [varchar](25) NOT NULL,
    [IdArticulo2] [varchar](25) NOT NULL,
    CONSTRAINT [PK_b_articulos_equivalencias] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- Type (brand) descriptions and the price columns of each article.
CREATE TABLE [dbo].[TA_TIPOARTICULO] (
    [idTipo] [char](4) NOT NULL,
    [DescrTipo] [varchar](50) NULL,
    CONSTRAINT [PK_TA_TIPOARTICULO] PRIMARY KEY CLUSTERED ([idTipo] ASC)
) ON [PRIMARY]
GO

-- Price lists: list type "C" holds the suppliers' codes of the articles.
CREATE TABLE [dbo].[V_MA_PRECIOS] (
    [IDLISTA] [char](4) NOT NULL,
    [IDARTICULO] [varchar](25) NOT NULL,
    [IDARTICULOPROVEEDOR] [varchar](25) NULL,
    [idunidad] [varchar](4) NULL,
    [TIPOLISTA] [char](1) NULL,
    [PRECIO] [money] NULL,
    CONSTRAINT [PK_V_MA_PRECIOS] PRIMARY KEY CLUSTERED ([IDLISTA] ASC, [IDARTICULO] ASC)
) ON [PRIMARY]
GO

-- A customer's delivery recipients: customer code (4), recipient code (16), branch (6).
CREATE TABLE [dbo].[MA_DESTINATARIOS] (
    [Cliente] [char](4) NOT NULL,
    [Codigo] [char](16) NOT NULL,
    [Sucursal] [char](6) NOT NULL,
    [Nombre] [varchar](100) NULL,
    [Domicilio] [varchar](100) NULL,
    CONSTRAINT [PK_MA_DESTINATARIOS] PRIMARY KEY CLUSTERED ([Cliente] ASC, [Codigo] ASC, [Sucursal] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[VT_MAPINFO_CALLES] (
    [STREET] [varchar](100) NOT NULL,
    [LOCALIDAD] [varchar](100) NULL
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[MAPINFO_LOCALIDADES] (
    [LOCALIDAD] [varchar](100) NOT NULL,
    [PARTIDO] [varchar](100) NULL,
    [Cod_postal] [varchar](10) NULL
) ON [PRIMARY]
GO

-- Events that send e-mail.
CREATE TABLE [dbo].[V_MA_EMAIL] (
    [Evento] [varchar](50) NOT NULL,
    [Destinatarios] [varchar](255) NULL,
    CONSTRAINT [PK_V_MA_EMAIL] PRIMARY KEY CLUSTERED ([Evento] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[VT_CLIENTES] (
    [CODIGO] [char](4) NOT NULL,
    [RAZON_SOCIAL] [varchar](100) NULL,
    [CONTACTO] [varchar](100) NULL,
    [NUMERO_DOCUMENTO] [varchar](20) NULL,
    [Dada_De_Baja] [bit] NULL CONSTRAINT [DF_VT_CLIENTES_Dada_De_Baja] DEFAULT (0),
    CONSTRAINT [PK_VT_CLIENTES] PRIMARY KEY CLUSTERED ([CODIGO] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[VT_PROVEEDORES] (
    [CODIGO] [varchar](15) NOT NULL,
    [RAZON_SOCIAL] [varchar](100) NULL,
    [Dada_De_Baja] [bit] NULL CONSTRAINT [DF_VT_PROVEEDORES_Dada_De_Baja] DEFAULT (0),
    CONSTRAINT [PK_VT_PROVEEDORES] PRIMARY KEY CLUSTERED ([CODIGO] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[MA_CONTACTOS] (
    [idContacto] [int] IDENTITY(1,1) NOT NULL,
    [Nombre_y_Apellido] [varchar](100) NULL,
    [Domicilio] [varchar](100) NULL,
    [Localidad] [varchar](100) NULL,
    [Telefono] [varchar](50) NULL,
    CONSTRAINT [PK_MA_CONTACTOS] PRIMARY KEY CLUSTERED ([idContacto] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[V_TA_TECNICOS] (
    [IDTECNICO] [char](4) NOT NULL,
    [NOMBRE] [varchar](100) NULL,
    CONSTRAINT [PK_V_TA_TECNICOS] PRIMARY KEY CLUSTERED ([IDTECNICO] ASC)
) ON [PRIMARY]
GO

-- The articles with their depots' stock, as the stock programs list them.
CREATE VIEW [dbo].[STK_MA_ARTICULOS] AS
SELECT a.*, s.Deposito, s.Stock, s.PuntoPedido
FROM [dbo].[V_MA_ARTICULOS] a LEFT OUTER JOIN [dbo].[STK_STOCK] s ON s.IDARTICULO = a.IDARTICULO
GO

-- Stock in units and kilos per article, all depots together.
CREATE VIEW [dbo].[Stk_Stock_UDKG] AS
SELECT IDARTICULO AS IDArticulo, SUM(CantidadUD) AS CantidadUD, SUM(Stock) AS CantidadKG
FROM [dbo].[STK_STOCK] GROUP BY IDARTICULO
GO

-- Each article with its type (brand) description and its first price.
CREATE VIEW [dbo].[VT_RubroTipoArtDesc] AS
SELECT a.IDARTICULO, t.DescrTipo, a.PRECIO AS Precio1
FROM [dbo].[V_MA_ARTICULOS] a LEFT OUTER JOIN [dbo].[TA_TIPOARTICULO] t ON t.idTipo = a.idTipo
GO

-- The articles as the look-up lists read them.
CREATE VIEW [dbo].[VT_MA_ARTICULOS] AS SELECT * FROM [dbo].[V_MA_ARTICULOS]
GO

CREATE TABLE [dbo].[V_MV_TROPA_EMPAQUE_CAB] (
    [IDPREPARACION] [int] NOT NULL,
    [FECHA_INICIO] [datetime] NULL,
    [USUARIO] [varchar](50) NULL,
    [CONTROLADOPOR] [varchar](50) NULL,
    [OBSERVACIONES] [varchar](255) NULL,
    [DEPOSITO] [varchar](4) NULL,
    [FECHA_FINALIZACION] [datetime] NULL,
    CONSTRAINT [PK_V_MV_TROPA_EMPAQUE_CAB] PRIMARY KEY CLUSTERED ([IDPREPARACION] ASC)
) ON [PRIMARY]
GO

-- Tables of the packing station: the order's boxes, carcass halves in stock, quarters and cuts
-- from boning, the slaughter weight list, the cattle lots and the article types.

-- Boxes packed for a production order, one row per box.
CREATE TABLE [dbo].[V_MV_TROPA_EMPAQUE] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [IDPLANILLA] [int] NULL,
    [IDTROPA] [int] NULL,
    [ORDEN] [int] NULL CONSTRAINT [DF_V_MV_TROPA_EMPAQUE_ORDEN] DEFAULT (0),
    [KG] [decimal](18, 4) NULL,
    [IDARTICULO] [varchar](25) NULL,
    [SECUENCIA] [int] NULL,
    [FechaElaboracion] [datetime] NULL,
    [FechaAlta] [datetime] NULL,
    [ClaveRomaneo] [decimal](18, 0) NULL,
    [IDPREPARACION] [int] NULL,
    [Bultos] [int] NULL,
    [congelado] [smallint] NULL,
    [alvacio] [smallint] NULL,
    [TC] [varchar](4) NULL,
    [IdComprobante] [varchar](20) NULL,
    [OBSERVACIONES] [varchar](255) NULL,
    CONSTRAINT [PK_V_MV_TROPA_EMPAQUE] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- Carcass halves in stock; NROREMITO and TC 'EMP' mark a half taken by a production order.
CREATE TABLE [dbo].[V_MV_TROPA_STOCK] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [IDPLANILLA] [int] NULL,
    [IDTROPA] [int] NULL,
    [COMPRADOR] [varchar](15) NULL,
    [CATEGORIA] [varchar](25) NULL,
    [SECUENCIA] [int] NULL,
    [KG] [decimal](18, 2) NULL,
    [FECHA] [datetime] NULL,
    [LADO] [char](1) NULL,
    [NROREMITO] [varchar](20) NULL,
    [TC] [varchar](4) NULL,
    [KgCuarteoIngreso] [decimal](18, 2) NULL,
    [clasif4] [varchar](20) NULL,
    CONSTRAINT [PK_V_MV_TROPA_STOCK] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- Quarters and cuts from boning; IDCOMPROBANTE and TC 'EMP' mark a piece taken by an order.
CREATE TABLE [dbo].[V_MV_TROPA_CUARTEODESP] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [IDTROPA] [int] NULL,
    [IDPLANILLA] [int] NULL,
    [SECUENCIA] [int] NULL,
    [KG] [decimal](18, 2) NULL,
    [IDARTICULO] [varchar](25) NULL,
    [FechaElaboracion] [datetime] NULL,
    [IDCOMPROBANTE] [varchar](20) NULL,
    [TC] [varchar](4) NULL,
    [CONGELADO] [smallint] NULL,
    [ALVACIO] [smallint] NULL,
    [FechaEmpaque] [datetime] NULL,
    [Etiquetas] [varchar](4000) NULL,
    CONSTRAINT [PK_V_MV_TROPA_CUARTEODESP] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- The slaughter weight list: one row per animal, with the kilos of its right and left halves.
CREATE TABLE [dbo].[V_MV_TROPA_ROMANEO] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [IDTROPA] [int] NULL,
    [IDPLANILLA] [int] NULL,
    [SECUENCIA] [int] NULL,
    [KGD] [decimal](18, 2) NULL,
    [KGI] [decimal](18, 2) NULL,
    [CATEGORIA] [varchar](25) NULL,
    CONSTRAINT [PK_V_MV_TROPA_ROMANEO] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- Work rows the printouts read: the order sheet's lines (per workstation, USUARIO; BULTOS the
-- line's total in kilograms) and the primary label run's lines (Tipo 'EMPAQUE PRIMARIA';
-- clasif2 the label name of up to 100 characters).
CREATE TABLE [dbo].[V_MV_TROPA_AUX] (
    [USUARIO] [varchar](120) NULL,
    [corral] [varchar](20) NULL,
    [secuencia] [int] NULL,
    [usuarioPlanilla] [int] NULL,
    [IDTROPA] [int] NULL,
    [IDPLANILLA] [int] NULL,
    [IDARTICULO] [varchar](25) NULL,
    [COL1] [decimal](18, 2) NULL,
    [COL2] [decimal](18, 2) NULL,
    [COL3] [decimal](18, 2) NULL,
    [COL4] [decimal](18, 2) NULL,
    [COL5] [decimal](18, 2) NULL,
    [COL6] [decimal](18, 2) NULL,
    [COL7] [decimal](18, 2) NULL,
    [COL8] [decimal](18, 2) NULL,
    [COL9] [decimal](18, 2) NULL,
    [COL10] [decimal](18, 2) NULL,
    [COL11] [decimal](18, 2) NULL,
    [COL12] [decimal](18, 2) NULL,
    [COL13] [decimal](18, 2) NULL,
    [BULTOS] [decimal](18, 2) NULL,
    [clasif] [varchar](50) NULL,
    [clasif2] [varchar](100) NULL,
    [Clasif3] [varchar](50) NULL,
    [clasif4] [varchar](50) NULL,
    [Pagina] [int] NULL,
    [Tipo] [varchar](30) NULL
) ON [PRIMARY]
GO

-- Cattle lots as they arrive (the lot look-up lists them by their transit document);
-- DetalleIngreso holds the entry detail, one CR LF line per category (fields separated by ",":
-- the category second, the head count fourth).
CREATE TABLE [dbo].[V_MV_TROPA] (
    [id] [int] IDENTITY(1,1) NOT NULL,
    [IdTropa] [int] NULL,
    [IDPLANILLA] [int] NULL,
    [IDPLANILLAMATANZA] [int] NULL,
    [FechaDte] [datetime] NULL,
    [Dte] [varchar](20) NULL,
    [Patente] [varchar](20) NULL,
    [Chofer] [varchar](60) NULL,
    [NroGuia] [varchar](20) NULL,
    [CuitVendedor] [varchar](13) NULL,
    [COMPRADOR] [varchar](15) NULL,
    [DetalleIngreso] [varchar](4000) NULL,
    [fechahoraalta] [datetime] NULL,
    [fechahorafinromaneo] [datetime] NULL,
    [FECHAHORAFINMENUDENCIA] [datetime] NULL,
    CONSTRAINT [PK_V_MV_TROPA] PRIMARY KEY CLUSTERED ([id] ASC)
) ON [PRIMARY]
GO

-- Article types (IDTIPO of the articles); the boning type names one.
CREATE TABLE [dbo].[V_TA_TIPOARTICULO] (
    [IDTIPO] [char](4) NOT NULL,
    [DESCRIPCION] [varchar](50) NULL,
    CONSTRAINT [PK_V_TA_TIPOARTICULO] PRIMARY KEY CLUSTERED ([IDTIPO] ASC)
) ON [PRIMARY]
GO

-- ---- Accounting journal: vouchers, sub-journals, summary entries and the sub-journal report ----

-- The voucher of each journal line (type, branch, number, letter, header account and amount),
-- its side ('D' debit, 'H' credit), its amount and the summary-entry mark.
ALTER TABLE [dbo].[MV_ASIENTOS] ADD
    [TC] [varchar](4) NULL,
    [SUCURSAL] [varchar](4) NULL,
    [NUMERO] [varchar](8) NULL,
    [LETRA] [varchar](1) NULL,
    [CABCUENTA] [varchar](15) NULL,
    [CabImporte] [decimal](18, 2) NULL,
    [DEBE-HABER] [char](1) NULL,
    [Importe] [decimal](18, 2) NULL,
    [ESRESUMEN] [bit] NOT NULL CONSTRAINT [DF_MV_ASIENTOS_ESRESUMEN] DEFAULT (0)
GO

DROP VIEW [dbo].[SS_MV_ASIENTOS]
GO
CREATE VIEW [dbo].[SS_MV_ASIENTOS] AS SELECT * FROM [dbo].[MV_ASIENTOS]
GO

-- The numbering of each voucher type per booklet and business unit: per letter its default
-- branch and last number issued.
CREATE TABLE [dbo].[V_TA_CPTE] (
    [CODIGO] [char](4) NOT NULL,
    [UNEGOCIO] [char](4) NOT NULL,
    [TALONARIO] [int] NOT NULL,
    [A_SUC_DEFAULT] [int] NULL,
    [A_ULTIMO_NRO] [int] NULL,
    [B_SUC_DEFAULT] [int] NULL,
    [B_ULTIMO_NRO] [int] NULL,
    [C_SUC_DEFAULT] [int] NULL,
    [C_ULTIMO_NRO] [int] NULL,
    [X_SUC_DEFAULT] [int] NULL,
    [X_ULTIMO_NRO] [int] NULL,
    [E_SUC_DEFAULT] [int] NULL,
    [E_ULTIMO_NRO] [int] NULL,
    [M_SUC_DEFAULT] [int] NULL,
    [M_ULTIMO_NRO] [int] NULL,
    [R_SUC_DEFAULT] [int] NULL,
    [R_ULTIMO_NRO] [int] NULL,
    CONSTRAINT [PK_V_TA_CPTE] PRIMARY KEY CLUSTERED ([CODIGO] ASC, [UNEGOCIO] ASC, [TALONARIO] ASC)
) ON [PRIMARY]
GO

-- Voucher types: whether the user may set the number, the letters used and per letter the
-- last number issued and the numbering range.
CREATE TABLE [dbo].[TA_COMPROBANTES] (
    [CODIGO] [char](4) NOT NULL,
    [DESCRIPCION] [varchar](50) NULL,
    [ModificaNumeracion] [bit] NULL,
    [Letras] [varchar](7) NULL,
    [A_ULTIMO_NRO] [int] NULL,
    [A_NRO_DESDE] [int] NULL,
    [A_NRO_HASTA] [int] NULL,
    [B_ULTIMO_NRO] [int] NULL,
    [B_NRO_DESDE] [int] NULL,
    [B_NRO_HASTA] [int] NULL,
    [C_ULTIMO_NRO] [int] NULL,
    [C_NRO_DESDE] [int] NULL,
    [C_NRO_HASTA] [int] NULL,
    [X_ULTIMO_NRO] [int] NULL,
    [X_NRO_DESDE] [int] NULL,
    [X_NRO_HASTA] [int] NULL,
    [E_ULTIMO_NRO] [int] NULL,
    [E_NRO_DESDE] [int] NULL,
    [E_NRO_HASTA] [int] NULL,
    [M_ULTIMO_NRO] [int] NULL,
    [M_NRO_DESDE] [int] NULL,
    [M_NRO_HASTA] [int] NULL,
    [R_ULTIMO_NRO] [int] NULL,
    [R_NRO_DESDE] [int] NULL,
    [R_NRO_HASTA] [int] NULL,
    CONSTRAINT [PK_TA_COMPROBANTES] PRIMARY KEY CLUSTERED ([CODIGO] ASC)
) ON [PRIMARY]
GO

-- The voucher types listed under each sub-journal.
CREATE TABLE [dbo].[MA_SUBDIARIOSCOMPROBANTES] (
    [SUBDIARIO] [varchar](4) NOT NULL,
    [TC] [varchar](4) NOT NULL,
    CONSTRAINT [PK_MA_SUBDIARIOSCOMPROBANTES] PRIMARY KEY CLUSTERED ([SUBDIARIO] ASC, [TC] ASC)
) ON [PRIMARY]
GO

-- The summary entries of the sub-journals: the dates each covers in a fiscal period, and
-- whether it has been reversed.
CREATE TABLE [dbo].[MV_CONTROL_AS_RES] (
    [IdControl] [int] IDENTITY(1,1) NOT NULL,
    [ID] [int] NOT NULL,
    [SUBDIARIO] [varchar](4) NOT NULL,
    [PERIODO] [int] NOT NULL,
    [Fecha_Desde] [datetime] NULL,
    [Fecha_Hasta] [datetime] NULL,
    [Anulado] [bit] NOT NULL CONSTRAINT [DF_MV_CONTROL_AS_RES_Anulado] DEFAULT (0),
    CONSTRAINT [PK_MV_CONTROL_AS_RES] PRIMARY KEY CLUSTERED ([IdControl] ASC)
) ON [PRIMARY]
GO

-- The sub-journal report, per user: one row per debit and credit line pair of an entry.
CREATE TABLE [dbo].[AUX_SUBDIARIOS] (
    [IdAux] [int] IDENTITY(1,1) NOT NULL,
    [Usuario] [varchar](50) NOT NULL,
    [Periodo] [float] NULL,
    [Mes_Operativo] [float] NULL,
    [numero asiento] [int] NULL,
    [fecha] [datetime] NULL,
    [TC] [varchar](4) NULL,
    [Sucursal] [varchar](4) NULL,
    [Numero] [varchar](8) NULL,
    [Letra] [varchar](1) NULL,
    [CabImporte] [decimal](18, 2) NULL,
    [cuenta_D] [varchar](15) NULL,
    [descripcion_D] [varchar](100) NULL,
    [importe_D] [decimal](18, 2) NULL,
    [cuenta_H] [varchar](15) NULL,
    [descripcion_H] [varchar](100) NULL,
    [importe_H] [decimal](18, 2) NULL,
    [Concepto] [varchar](100) NULL,
    CONSTRAINT [PK_AUX_SUBDIARIOS] PRIMARY KEY CLUSTERED ([IdAux] ASC)
) ON [PRIMARY]
GO

-- ---- Article window: per-user form state and the sale price lists' names ----

-- Saved control state of windows, per form key and user (empty user: shared by all users); the
-- data grids' column choice too. Rows are replaced by a delete and inserts; ascending id is the
-- order of writing.
CREATE TABLE [dbo].[TA_CONFIG_FORM] (
    [id] [int] IDENTITY(1,1) NOT NULL,
    [FORMULARIO] [varchar](100) NULL,
    [USUARIO] [varchar](50) NULL,
    [TIPOOBJETO] [varchar](50) NULL,
    [NOMBRE] [varchar](50) NULL,
    [PROPIEDAD] [varchar](50) NULL,
    [DATAFIELD] [varchar](50) NULL,
    [VALOR] [text] NULL,
    CONSTRAINT [PK_TA_CONFIG_FORM] PRIMARY KEY CLUSTERED ([id] ASC)
) ON [PRIMARY]
GO

-- Headers of the price lists: the name the article window shows for the sale list in use.
CREATE TABLE [dbo].[V_MA_PRECIOSCAB] (
    [IdLista] [char](4) NOT NULL,
    [Nombre] [varchar](50) NULL,
    CONSTRAINT [PK_V_MA_PRECIOSCAB] PRIMARY KEY CLUSTERED ([IdLista] ASC)
) ON [PRIMARY]
GO

-- ---- Packing station: the lot look-up, the collector's codes, and the slaughter sheets, buyers,
-- units and stock receipts that the closing of a weight list reads and writes ----

-- The lots as the look-up lists them.
CREATE VIEW [dbo].[VT_MV_TROPA] AS SELECT * FROM [dbo].[V_MV_TROPA]
GO

-- Piece codes read by the hand-held data collector, written by the transfer program; the
-- packing station takes zone 'C' and sets procesado to 1 once it has handled a row.
CREATE TABLE [dbo].[MV_TransmisionesCodigos] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [Codigo] [varchar](50) NULL,
    [zona] [varchar](4) NULL,
    [procesado] [int] NULL CONSTRAINT [DF_MV_TransmisionesCodigos_procesado] DEFAULT (0),
    [FechaHora] [datetime] NULL,
    CONSTRAINT [PK_MV_TransmisionesCodigos] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- Slaughter sheets: the date and time of each sheet.
CREATE TABLE [dbo].[V_MV_TROPA_PLANILLA] (
    [IDPLANILLAMATANZA] [int] NOT NULL,
    [FECHAHORA] [datetime] NULL,
    CONSTRAINT [PK_V_MV_TROPA_PLANILLA] PRIMARY KEY CLUSTERED ([IDPLANILLAMATANZA] ASC)
) ON [PRIMARY]
GO

-- Buyers of cattle lots and the business unit each belongs to.
CREATE TABLE [dbo].[V_TA_COMPRADORES] (
    [Codigo] [varchar](15) NOT NULL,
    [Descripcion] [varchar](50) NULL,
    [UNEGOCIO] [char](4) NULL,
    CONSTRAINT [PK_V_TA_COMPRADORES] PRIMARY KEY CLUSTERED ([Codigo] ASC)
) ON [PRIMARY]
GO

-- Units of measure of the articles.
CREATE TABLE [dbo].[V_TA_UNIDAD] (
    [IdUnidad] [varchar](4) NOT NULL,
    [Descripcion] [varchar](50) NULL,
    [FechaHora_Grabacion] [datetime] NULL,
    CONSTRAINT [PK_V_TA_UNIDAD] PRIMARY KEY CLUSTERED ([IdUnidad] ASC)
) ON [PRIMARY]
GO

-- Stock movements, one row per article of a voucher (TC, IDCOMPROBANTE, IDCOMPLEMENTO).
CREATE TABLE [dbo].[V_MV_STOCK] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [TC] [varchar](4) NULL,
    [IDCOMPROBANTE] [varchar](13) NULL,
    [IDCOMPLEMENTO] [varchar](4) NULL,
    [SECUENCIA] [int] NULL,
    [FECHA] [datetime] NULL,
    [IDARTICULO] [varchar](25) NULL,
    [DESCRIPCION] [varchar](150) NULL,
    [IDUNIDAD] [varchar](4) NULL,
    [CANTIDADUD] [decimal](18, 4) NULL,
    [CANTIDAD] [decimal](18, 4) NULL,
    [IDDEPOSITO] [char](4) NULL,
    [IDMOTIVOSTOCK] [char](4) NULL,
    [CONTROLADOPOR] [varchar](50) NULL,
    [CANT_KG] [decimal](18, 4) NULL,
    [CANT_BL] [decimal](18, 4) NULL,
    [UNEGOCIO] [char](4) NULL,
    CONSTRAINT [PK_V_MV_STOCK] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO

-- ---- Replication to point-of-sale and group databases ----

-- The company's points of sale: where each database is, its login, its exclusion flags per table
-- family, and the connection state and pending-data marks the replication's check records.
CREATE TABLE [dbo].[V_TA_TPV] (
    [CODIGO] [varchar](4) NOT NULL,
    [Descripcion] [varchar](100) NULL,
    [Server] [varchar](100) NULL,
    [Dbname] [varchar](100) NULL,
    [Usuario] [varchar](50) NULL,
    [Password] [varchar](100) NULL,
    [INTERNET] [bit] NULL CONSTRAINT [DF_V_TA_TPV_INTERNET] DEFAULT (0),
    [BAJA] [bit] NULL CONSTRAINT [DF_V_TA_TPV_BAJA] DEFAULT (0),
    [OL_ExceptoArticulos] [bit] NULL,
    [OL_ExceptoPrecios] [bit] NULL,
    [OL_ExceptoCuentas] [bit] NULL,
    [OL_ExceptoTablas] [bit] NULL,
    [CONECTADO] [bit] NULL CONSTRAINT [DF_V_TA_TPV_CONECTADO] DEFAULT (0),
    [ULTIMA_DETECCION] [datetime] NULL,
    [PEND_CLIENTES] [bit] NULL CONSTRAINT [DF_V_TA_TPV_PEND_CLIENTES] DEFAULT (0),
    [PEND_PROVEEDORES] [bit] NULL CONSTRAINT [DF_V_TA_TPV_PEND_PROVEEDORES] DEFAULT (0),
    [PEND_TABLAS] [bit] NULL CONSTRAINT [DF_V_TA_TPV_PEND_TABLAS] DEFAULT (0),
    [PEND_ARTICULOS] [bit] NULL CONSTRAINT [DF_V_TA_TPV_PEND_ARTICULOS] DEFAULT (0),
    [PEND_PRECIOS] [bit] NULL CONSTRAINT [DF_V_TA_TPV_PEND_PRECIOS] DEFAULT (0),
    CONSTRAINT [PK_V_TA_TPV] PRIMARY KEY CLUSTERED ([CODIGO] ASC)
) ON [PRIMARY]
GO

-- The price of each price class in the list rows, as the article window reads and writes them.
ALTER TABLE [dbo].[V_MA_PRECIOS] ADD
    [Precio1] [money] NULL,
    [Precio2] [money] NULL,
    [Precio3] [money] NULL,
    [Precio4] [money] NULL,
    [Precio5] [money] NULL
GO

-- Rubros (categories) of the articles, with whether their articles are weighed on a scale.
CREATE TABLE [dbo].[V_TA_RUBROS] (
    [IdRubro] [char](4) NOT NULL,
    [Descripcion] [varchar](50) NULL,
    [Pesable] [bit] NULL CONSTRAINT [DF_V_TA_RUBROS_Pesable] DEFAULT (0),
    CONSTRAINT [PK_V_TA_RUBROS] PRIMARY KEY CLUSTERED ([IdRubro] ASC)
) ON [PRIMARY]
GO

-- Box confirmation: an order's boxes are read by their order, for the next box number under its
-- lock, the grid and the order sheet.
CREATE INDEX [IX_V_MV_TROPA_EMPAQUE_IDPREPARACION] ON [dbo].[V_MV_TROPA_EMPAQUE] ([IDPREPARACION], [SECUENCIA])
GO

-- The changes to an order's boxes: one row per box of the order, whose CAMBIO is the order's
-- change number of the box's last insert, rewrite or deletion (a box deleted, or moved to
-- another order, keeps its row with no box of the order behind it). A station that holds an
-- order's boxes up to a change number reads only the rows above it, whatever wrote them.
CREATE TABLE [dbo].[V_MV_TROPA_EMPAQUE_CAMBIOS] (
    [IDPREPARACION] [int] NOT NULL,
    [IDCAJA] [int] NOT NULL,
    [CAMBIO] [int] NOT NULL,
    CONSTRAINT [PK_V_MV_TROPA_EMPAQUE_CAMBIOS] PRIMARY KEY CLUSTERED ([IDPREPARACION] ASC, [IDCAJA] ASC)
) ON [PRIMARY]
GO

CREATE INDEX [IX_V_MV_TROPA_EMPAQUE_CAMBIOS_CAMBIO] ON [dbo].[V_MV_TROPA_EMPAQUE_CAMBIOS] ([IDPREPARACION], [CAMBIO])
GO

-- Every write of a box numbers it above the order's last change: the rows it left (deleted) and
-- those it made (inserted) each take the next number of their order. The order's highest number
-- is read under a lock held to the commit, so that two writers never give the same one and the
-- numbers become visible in their order.
CREATE TRIGGER [dbo].[TR_V_MV_TROPA_EMPAQUE_CAMBIOS] ON [dbo].[V_MV_TROPA_EMPAQUE]
AFTER INSERT, UPDATE, DELETE AS
BEGIN
    SET NOCOUNT ON
    UPDATE [dbo].[V_MV_TROPA_EMPAQUE_CAMBIOS]
    SET CAMBIO = (SELECT MAX(M.CAMBIO) FROM [dbo].[V_MV_TROPA_EMPAQUE_CAMBIOS] M WITH (UPDLOCK, HOLDLOCK)
                  WHERE M.IDPREPARACION = V_MV_TROPA_EMPAQUE_CAMBIOS.IDPREPARACION) + 1
    WHERE IDPREPARACION IN (SELECT IDPREPARACION FROM deleted UNION SELECT IDPREPARACION FROM inserted)
      AND IDCAJA IN (SELECT ID FROM deleted UNION SELECT ID FROM inserted)
    INSERT INTO [dbo].[V_MV_TROPA_EMPAQUE_CAMBIOS] (IDPREPARACION, IDCAJA, CAMBIO)
    SELECT I.IDPREPARACION, I.ID,
           COALESCE((SELECT MAX(M.CAMBIO) FROM [dbo].[V_MV_TROPA_EMPAQUE_CAMBIOS] M WITH (UPDLOCK, HOLDLOCK)
                     WHERE M.IDPREPARACION = I.IDPREPARACION), 0) + 1
    FROM inserted I
    WHERE I.IDPREPARACION IS NOT NULL
      AND NOT EXISTS (SELECT 1 FROM [dbo].[V_MV_TROPA_EMPAQUE_CAMBIOS] C
                      WHERE C.IDPREPARACION = I.IDPREPARACION AND C.IDCAJA = I.ID)
END
GO

-- Customer and supplier accounts: the columns the customer and supplier window writes into the
-- chart of accounts and its extra data (suppliers' rows name the telephone `fax$`, customers'
-- `FAX`), the code tables of its coded fields, and the customer and supplier lists as views of
-- the accounts, so that an account just created is found by its document number.
ALTER TABLE [dbo].[MA_CUENTAS] ADD
    [DV] [int] NULL,
    [INDICE] [int] NULL,
    [LIBRO_IVA_COMPRAS] [int] NULL,
    [LIBRO_IVA_VENTAS] [int] NULL,
    [TIPOVISTA] [varchar](2) NULL,
    [CAJAYBANCO] [int] NULL
GO

ALTER TABLE [dbo].[MA_CUENTASADIC] ADD
    [IDCOND_CPRA_VTA] [char](4) NULL,
    [IdLISTA] [varchar](10) NULL,
    [CLASE] [varchar](10) NULL,
    [IDMOTIVOVTA] [char](4) NULL,
    [IdMotivoCpra] [char](4) NULL,
    [CPOSTAL] [varchar](10) NULL,
    [PROVINCIA] [char](4) NULL,
    [PAIS] [char](4) NULL,
    [DOCUMENTO_TIPO] [char](4) NULL,
    [NUMERO_DOCUMENTO] [varchar](20) NULL,
    [IVA] [char](4) NULL,
    [FAX] [varchar](150) NULL,
    [fax$] [varchar](150) NULL,
    [FCC_Sin_OC] [int] NULL
GO

CREATE TABLE [dbo].[TA_ESTADOS] (
    [Codigo] [char](4) NOT NULL,
    [Descripcion] [varchar](50) NULL,
    CONSTRAINT [PK_TA_ESTADOS] PRIMARY KEY CLUSTERED ([Codigo] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[TA_CONDIVA] (
    [Codigo] [char](4) NOT NULL,
    [Descripcion] [varchar](50) NULL,
    CONSTRAINT [PK_TA_CONDIVA] PRIMARY KEY CLUSTERED ([Codigo] ASC)
) ON [PRIMARY]
GO

CREATE TABLE [dbo].[TA_CODIGOSPOSTALES] (
    [IdCodigoPostal] [int] IDENTITY(1,1) NOT NULL,
    [cp] [varchar](10) NOT NULL,
    [LOCALIDAD] [varchar](100) NULL,
    [idProvincia] [char](4) NULL,
    CONSTRAINT [PK_TA_CODIGOSPOSTALES] PRIMARY KEY CLUSTERED ([IdCodigoPostal] ASC)
) ON [PRIMARY]
GO

DROP TABLE [dbo].[VT_CLIENTES]
GO
CREATE VIEW [dbo].[VT_CLIENTES] AS
SELECT c.Codigo AS CODIGO, c.Descripcion AS RAZON_SOCIAL, a.CONTACTO, a.NUMERO_DOCUMENTO,
    a.DOCUMENTO_TIPO, a.IVA, a.CALLE, a.LOCALIDAD, a.CPOSTAL, a.PROVINCIA, a.MAIL, a.FAX,
    c.DADA_DE_BAJA AS Dada_De_Baja
FROM [dbo].[MA_CUENTAS] c LEFT JOIN [dbo].[MA_CUENTASADIC] a ON a.Codigo = c.Codigo
WHERE c.TIPOVISTA = 'CL'
GO

DROP TABLE [dbo].[VT_PROVEEDORES]
GO
CREATE VIEW [dbo].[VT_PROVEEDORES] AS
SELECT c.Codigo AS CODIGO, c.Descripcion AS RAZON_SOCIAL, a.CONTACTO, a.NUMERO_DOCUMENTO,
    a.DOCUMENTO_TIPO, a.IVA, a.CALLE, a.LOCALIDAD, a.CPOSTAL, a.PROVINCIA, a.MAIL, a.[fax$],
    c.DADA_DE_BAJA AS Dada_De_Baja
FROM [dbo].[MA_CUENTAS] c LEFT JOIN [dbo].[MA_CUENTASADIC] a ON a.Codigo = c.Codigo
WHERE c.TIPOVISTA = 'PR'
GO

-- Article saves: the price row's columns the article window writes, the article's identity
-- number and stored picture, and the unit equivalences (general ones marked PARATODOS = 1).
ALTER TABLE [dbo].[V_MA_PRECIOS] ADD
    [IDMONEDA] [char](4) NULL,
    [COSTO] [money] NULL,
    [UTILIDAD] [decimal](18, 4) NULL,
    [DESCRIPCIONARTICULO] [varchar](150) NULL,
    [RUBRO] [char](4) NULL,
    [NOMBRE] [varchar](50) NULL,
    [CONIVA] [bit] NULL,
    [DESDETRIGGER] [varchar](1) NULL
GO
ALTER TABLE [dbo].[V_MA_ARTICULOS] ADD
    [ID] [int] NULL,
    [Imagen] [image] NULL
GO
CREATE TABLE [dbo].[S_TA_EQUIV] (
    [ID] [int] IDENTITY(1,1) NOT NULL,
    [IDARTICULO] [varchar](25) NOT NULL,
    [IDUNIDAD] [varchar](4) NOT NULL,
    [IDUNIDAD_EQUIV] [varchar](4) NOT NULL,
    [COEFICIENTE] [decimal](18, 6) NULL,
    [PARATODOS] [bit] NULL,
    CONSTRAINT [PK_S_TA_EQUIV] PRIMARY KEY CLUSTERED ([ID] ASC)
) ON [PRIMARY]
GO
