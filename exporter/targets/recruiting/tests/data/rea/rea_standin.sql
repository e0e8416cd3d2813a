-- A database that answers the statements of the REA target as REA's own would, on PostgreSQL:
-- the schema dbo first on the search path, the tables the target reads and writes, the two
-- table functions over one visibility table, and an application-role procedure that records
-- the role and password it was called with.
CREATE SCHEMA dbo;
GRANT USAGE ON SCHEMA dbo TO PUBLIC;
ALTER DEFAULT PRIVILEGES IN SCHEMA dbo GRANT ALL ON TABLES TO PUBLIC;

CREATE TABLE dbo.database_info (database_version integer, maintenance_level bytea);
CREATE TABLE dbo.version_info (application_key varchar(38), major integer, minor integer, revision integer, build integer);
CREATE TABLE dbo.user_info (user_key varchar(38) PRIMARY KEY, user_id varchar(20), login_name varchar(128),
  active boolean NOT NULL DEFAULT true, user_permissions integer NOT NULL DEFAULT 0,
  group_permissions integer NOT NULL DEFAULT 0);
CREATE TABLE dbo.group_info (group_key varchar(38) PRIMARY KEY, user_key varchar(38), name varchar(50));
CREATE TABLE dbo.user_groups (user_key varchar(38), group_key varchar(38), group_permissions integer NOT NULL DEFAULT 0);
CREATE TABLE dbo.country_info (country_key char(2), country varchar(50), local_name varchar(50), country_code varchar(3));
CREATE TABLE dbo.zip_info (country_key char(2));
CREATE TABLE dbo.zip_lookup (country_key char(2), zip_code varchar(10), time_zone_key integer);
CREATE TABLE dbo.company_hash (company_key varchar(38), organization_id varchar(100));
CREATE TABLE dbo.contact_hash (contact_key varchar(38), name varchar(255), title varchar(100));

-- Which rows a user may see: kind 'company' or 'contact'.
CREATE TABLE dbo.visible_rows (user_key varchar(38), kind varchar(10), row_key varchar(38));
CREATE FUNCTION dbo.filtered_companies(user_key text, flags integer) RETURNS TABLE (company_key varchar(38))
  LANGUAGE sql STABLE AS $$ SELECT v.row_key FROM dbo.visible_rows v WHERE v.user_key = $1 AND v.kind = 'company' $$;
CREATE FUNCTION dbo.filtered_contacts(user_key text, flags integer) RETURNS TABLE (contact_key varchar(38))
  LANGUAGE sql STABLE AS $$ SELECT v.row_key FROM dbo.visible_rows v WHERE v.user_key = $1 AND v.kind = 'contact' $$;

-- The application role: only the product's role is known; every call that sets it is recorded
-- with the login that made it.
CREATE TABLE dbo.approle_calls (login_name text, rolename text, password text);
CREATE FUNCTION dbo.sp_setapprole(rolename text, password text) RETURNS integer LANGUAGE plpgsql AS $$
BEGIN
  IF rolename IS DISTINCT FROM 'uwj$cgiewxqxoya' THEN
    RAISE EXCEPTION 'Application role activation failed';
  END IF;
  INSERT INTO dbo.approle_calls VALUES (session_user, rolename, password);
  RETURN 0;
END
$$;

CREATE TABLE dbo.contact_info (
  contact_key varchar(38) PRIMARY KEY,
  rowversion bytea NOT NULL DEFAULT '\x0000000000000001',
  rea8_uniqueid bytea,
  user_key varchar(38),
  group_key varchar(38),
  created_by varchar(38),
  created_date timestamp,
  modified_by varchar(38),
  modified_date timestamp,
  verified_by varchar(38),
  verified_date timestamp,
  company_key varchar(38),
  full_name varchar(100),
  first_name varchar(50),
  last_name varchar(50),
  salutation varchar(25),
  greeting varchar(100),
  title varchar(100),
  address_key varchar(38),
  mailing_address_key varchar(38),
  work_address_key varchar(38),
  home_address_key varchar(38),
  other_address_key varchar(38),
  work varchar(25),
  fax varchar(25),
  mobile varchar(25),
  home varchar(25),
  email varchar(100),
  web_site varchar(100),
  secretary varchar(50),
  business varchar(50),
  keywords varchar(50),
  spouse varchar(50),
  other_info varchar(50),
  do_not_call boolean NOT NULL DEFAULT false,
  do_not_mail boolean NOT NULL DEFAULT false,
  do_not_fax boolean NOT NULL DEFAULT false,
  do_not_email boolean NOT NULL DEFAULT false,
  investor boolean NOT NULL DEFAULT false,
  tenant boolean NOT NULL DEFAULT false,
  agent boolean NOT NULL DEFAULT false,
  vendor boolean NOT NULL DEFAULT false,
  personal boolean NOT NULL DEFAULT false,
  prospect boolean NOT NULL DEFAULT false,
  user_1 varchar(50),
  user_2 varchar(50),
  user_3 varchar(50),
  user_4 varchar(50),
  user_5 varchar(50),
  user_6 varchar(50),
  user_7 varchar(50),
  user_8 varchar(50),
  user_9 varchar(50),
  user_10 varchar(50),
  user_11 varchar(50),
  user_12 varchar(50),
  logical_1 boolean NOT NULL DEFAULT false,
  logical_2 boolean NOT NULL DEFAULT false,
  logical_3 boolean NOT NULL DEFAULT false,
  logical_4 boolean NOT NULL DEFAULT false,
  logical_5 boolean NOT NULL DEFAULT false,
  logical_6 boolean NOT NULL DEFAULT false,
  logical_7 boolean NOT NULL DEFAULT false,
  logical_8 boolean NOT NULL DEFAULT false,
  logical_9 boolean NOT NULL DEFAULT false,
  logical_10 boolean NOT NULL DEFAULT false,
  logical_11 boolean NOT NULL DEFAULT false,
  logical_12 boolean NOT NULL DEFAULT false,
  logical_13 boolean NOT NULL DEFAULT false,
  logical_14 boolean NOT NULL DEFAULT false,
  logical_15 boolean NOT NULL DEFAULT false,
  logical_16 boolean NOT NULL DEFAULT false,
  logical_17 boolean NOT NULL DEFAULT false,
  logical_18 boolean NOT NULL DEFAULT false,
  logical_19 boolean NOT NULL DEFAULT false,
  logical_20 boolean NOT NULL DEFAULT false,
  logical_21 boolean NOT NULL DEFAULT false,
  logical_22 boolean NOT NULL DEFAULT false,
  logical_23 boolean NOT NULL DEFAULT false,
  logical_24 boolean NOT NULL DEFAULT false,
  import_source varchar(50),
  import_record varchar(50),
  notes text
);
CREATE TABLE dbo.company_info (
  company_key varchar(38) PRIMARY KEY,
  rowversion bytea NOT NULL DEFAULT '\x0000000000000001',
  user_key varchar(38),
  group_key varchar(38),
  created_by varchar(38),
  created_date timestamp,
  modified_by varchar(38),
  modified_date timestamp,
  verified_by varchar(38),
  verified_date timestamp,
  organization_id varchar(100),
  subsidiary_id varchar(100),
  address_key varchar(38),
  phone varchar(25),
  fax varchar(25),
  email varchar(100),
  web_site varchar(100),
  do_not_call boolean NOT NULL DEFAULT false,
  do_not_fax boolean NOT NULL DEFAULT false,
  do_not_mail boolean NOT NULL DEFAULT false,
  do_not_email boolean NOT NULL DEFAULT false,
  investor boolean NOT NULL DEFAULT false,
  tenant boolean NOT NULL DEFAULT false,
  agent boolean NOT NULL DEFAULT false,
  vendor boolean NOT NULL DEFAULT false,
  personal boolean NOT NULL DEFAULT false,
  prospect boolean NOT NULL DEFAULT false,
  user_1 varchar(25),
  user_2 varchar(25),
  user_3 varchar(25),
  user_4 varchar(25),
  user_5 varchar(25),
  user_6 varchar(25),
  user_7 varchar(25),
  user_8 varchar(25),
  user_9 varchar(25),
  user_10 varchar(25),
  user_11 varchar(25),
  user_12 varchar(25),
  logical_1 boolean NOT NULL DEFAULT false,
  logical_2 boolean NOT NULL DEFAULT false,
  logical_3 boolean NOT NULL DEFAULT false,
  logical_4 boolean NOT NULL DEFAULT false,
  logical_5 boolean NOT NULL DEFAULT false,
  logical_6 boolean NOT NULL DEFAULT false,
  logical_7 boolean NOT NULL DEFAULT false,
  logical_8 boolean NOT NULL DEFAULT false,
  logical_9 boolean NOT NULL DEFAULT false,
  logical_10 boolean NOT NULL DEFAULT false,
  logical_11 boolean NOT NULL DEFAULT false,
  logical_12 boolean NOT NULL DEFAULT false,
  logical_13 boolean NOT NULL DEFAULT false,
  logical_14 boolean NOT NULL DEFAULT false,
  logical_15 boolean NOT NULL DEFAULT false,
  logical_16 boolean NOT NULL DEFAULT false,
  logical_17 boolean NOT NULL DEFAULT false,
  logical_18 boolean NOT NULL DEFAULT false,
  logical_19 boolean NOT NULL DEFAULT false,
  logical_20 boolean NOT NULL DEFAULT false,
  logical_21 boolean NOT NULL DEFAULT false,
  logical_22 boolean NOT NULL DEFAULT false,
  logical_23 boolean NOT NULL DEFAULT false,
  logical_24 boolean NOT NULL DEFAULT false,
  import_source varchar(50),
  import_record varchar(50),
  notes text
);
CREATE TABLE dbo.address_info (
  address_key varchar(38) PRIMARY KEY,
  rowversion bytea NOT NULL DEFAULT '\x0000000000000001',
  contact_key varchar(38),
  company varchar(100),
  address_1 varchar(100),
  address_2 varchar(100),
  city varchar(50),
  state varchar(2),
  zip_code varchar(10),
  country_key char(2),
  time_zone_key integer,
  latitude numeric(10,6),
  longitude numeric(10,6),
  not_mappable boolean NOT NULL DEFAULT false
);
GRANT ALL ON ALL TABLES IN SCHEMA dbo TO PUBLIC;
